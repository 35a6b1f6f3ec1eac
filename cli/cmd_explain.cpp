// explain: what a fault, warning or note means, the rule behind it, how to
// fix it and an example, from the catalogue of codes; or what a key of the
// descriptions holds, from the format reference built into the program.
#include <ostream>

#include "cli/commands.h"
#include "cli/key_docs.h"
#include "cli/shared_inputs.h"
#include "compiler/fault_catalogue.h"
#include "output/terminal_text.h"

namespace sc {

int cmd_explain(const std::optional<std::string>& codice, bool listing, std::ostream& out,
                std::ostream& err) {
  if (listing) {
    for (const CodeEntry& v : fault_catalogue()) {
      std::string c(v.codice), g(severity_name(v.severity));
      c.resize(7, ' ');
      g.resize(9, ' ');
      out << c << g << v.title << "\n";
    }
    return status_ok;
  }
  const CodeEntry* v = codice ? find_code(*codice) : nullptr;
  if (v != nullptr) {
    out << explanation_text(*v);
    return status_ok;
  }
  // A key, or a topic of the format reference.
  const KeyDocs docs;
  const std::string_view section = codice ? docs.section(*codice) : std::string_view();
  if (!section.empty()) {
    out << docs.heading(*codice) << " (" << docs.part(*codice) << ")\n\n" << section << "\n";
    return status_ok;
  }
  err << program_name << ": explain: unknown code or key \"" << terminal_text(codice.value_or(""))
      << "\"; codes are written E16 (or 16), W3, N1, keys as in the descriptions (segnale, "
      << "curvad1); '" << program_name << " explain --list' lists the codes" << std::endl;
  return status_usage;
}

}  // namespace sc
