// compile and check: an author's two description files compiled under the
// identity of the options or of the file names. The description files are
// the author's sources: they are only read, on every path.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "cli/compile_descriptions.h"
#include "cli/fix_descriptions.h"
#include "cli/identity.h"
#include "cli/machine_output.h"
#include "cli/shared_inputs.h"
#include "compiler/memorizza_percorso.h"
#include "compiler/sources.h"
#include "compiler/text_1252.h"
#include "output/diagnostics.h"
#include "output/file_output.h"
#include "output/terminal_text.h"
#include "output/text_file_names.h"
#include "output/write_compilation.h"
#include "platform/read_file.h"
#include "watch/repeat.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

size_t after_first(const FaultLog& log) {
  size_t n = 0;
  for (size_t i = 0; i < log.others().size(); ++i) {
    const PackedFaults::Head f = log.others().head(i);
    n += f.severity == Severity::errore && f.after_first;
  }
  return n;
}

// Colour when asked, or by default when standard error is a terminal that
// shows it: NO_COLOR unset or empty and TERM not "dumb".
bool use_color(const std::string& when) {
  if (when == "always") return true;
  if (when == "never") return false;
  const char* no_color = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return platform::standard_error_is_terminal() && (no_color == nullptr || *no_color == '\0') &&
         (term == nullptr || std::string_view(term) != "dumb");
}

// What a compile says beyond its log: on `err` as text at once, or, with
// --diagnostics-format json or sarif, gathered with a code for the one
// document written when the compile ends.
class Messages {
 public:
  Messages(const CompileOptions& o, std::ostream& err) : text_(o.format == "text"), err_(err) {}
  bool text() const { return text_; }
  // `message` about `file` ("" when it names none).
  void say(const char* code, const std::string& file, const std::string& message,
           Severity severity = Severity::errore) {
    if (text_) {
      err_ << program_name << ": " << terminal_text(message) << std::endl;
    } else {
      own.push_back(ProgramMessage{code, severity, file, message});
    }
  }
  std::vector<ProgramMessage> own;

 private:
  bool text_;
  std::ostream& err_;
};

// A compiled file must never land on one of the sources; says so.
bool free_outputs(const CompileOptions& o, const std::function<std::string(CompiledKind)>& output,
                  Messages& m, std::ostream& err) {
  for (const CompiledName& n : compiled_names) {
    for (const std::string& source : {o.linea, o.treno}) {
      if (same_file(output(n.tipo), source) && m.text()) {
        err << program_name << ": the compiled file \"" << terminal_text(output(n.tipo))
            << "\" would replace the description \"" << terminal_text(source)
            << "\"; choose another --out directory or --name" << std::endl;
        return false;
      }
      if (same_file(output(n.tipo), source)) {
        m.say("P3", source,
              "the compiled file \"" + output(n.tipo) + "\" would replace the description \"" +
                  source + "\"; choose another --out directory or --name");
        return false;
      }
    }
  }
  return true;
}

// The closing line of one run of a watch.
std::string short_outcome(int status, bool check_only) {
  switch (status) {
    case status_ok: return check_only ? "no fault" : "compiled without fault";
    case status_with_errors: return "faults, listed above";
    case status_usage: return "a description cannot be read";
    case status_reserved_error: return "error report: cell 1 already holds an element";
    case status_file_not_written: return "a compiled file could not be written";
    default: return "status " + std::to_string(status);
  }
}

int compile_watching(const CompileOptions& o, std::ostream& out, std::ostream& err) {
  // The identity does not change with a save: a wrong one ends at once.
  const IdentityOutcome id = compilation_identity(o.linea, o.treno, o.nome, o.numero);
  if (!id.identity) {
    err << program_name << ": " << terminal_text(id.errore) << std::endl;
    return status_usage;
  }
  CompileOptions once = o;
  once.watch = false;
  WatchLoop r;
  r.files = {o.linea, o.treno};
  r.step = [&] { return cmd_compile(once, out, err); };
  r.outcome = [&](int status) { return short_outcome(status, o.check_only); };
  return repeat_on_every_save(r, out, err);
}

// The faults and warnings as text: the first --max-diagnostics of them
// and how many others there are (JSON and SARIF carry every one, written
// when the compile ends: write_machine_report).
void show_diagnostics(const FaultLog& log, const CompileOptions& o, std::ostream& err) {
  const size_t hidden =
      write_text_diagnostics(log, DiagnosticStyle{use_color(o.color)}, o.max_diagnostics, err);
  if (hidden > 0) {
    err << program_name << ": " << count(hidden, "more diagnostic")
        << " not shown; --max-diagnostics 0 shows them all" << std::endl;
  }
}

// The diagnostics shown; when memory runs out while they are formatted, one
// line says so and the compile goes on to write or refuse its files as its
// status says.
void report_diagnostics(const FaultLog& log, const CompileOptions& o, std::ostream& err) {
  try {
    show_diagnostics(log, o, err);
  } catch (const std::bad_alloc&) {
    err << "\n" << program_name << ": out of memory while showing the diagnostics; not all shown\n";
  }
  err << std::flush;
}

// The lines prepare_dir() wrote as text, each told as P4.
void say_dir_problems(const std::string& lines, const std::string& dir, Messages& m) {
  const std::string prefix = std::string(program_name) + ": ";
  size_t at = 0;
  for (size_t end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = lines.substr(at, end - at);
    if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
    m.say("P4", dir, line);
  }
}

// The exit status of a compile that got as far as its cells, with the
// closing summary line of the text format.
int final_status(const FaultLog& log, const CompileOptions& o, std::ostream& err) {
  const bool text = o.format == "text";
  const size_t warnings = log.numero(Severity::avviso);
  const size_t errors = log.numero(Severity::errore);
  if (errors == 0) {
    if (warnings == 0) return status_ok;
    if (text) {
      err << program_name << ": " << warnings_summary(log)
          << (o.strict ? "; --strict makes them faults" : "") << std::endl;
    }
    return o.strict ? status_with_errors : status_ok;
  }
  if (text) {
    const size_t after = after_first(log);
    err << program_name << ": " << count(errors - after, "fault")
        << (after ? " and " + std::to_string(after) + " more found after the first" : std::string())
        << (warnings ? ", " + warnings_summary(log) : std::string())
        << (o.check_only ? "" : "; the compiled files were written all the same") << "; correct "
        << (errors == 1 ? "it" : "them") << " and run again" << std::endl;
  }
  return status_with_errors;
}

}  // namespace

namespace {

// One compile, its diagnostics in `log` (written here as text, left to the
// caller in the machine formats) and its own messages in `m`.
int compile_once(const CompileOptions& o, std::ostream& out, std::ostream& err, FaultLog& log,
                 Messages& m) {
  // Each description is opened once, checked on that descriptor and read
  // from it: what is compiled is what was checked. One that cannot be read
  // is, for tools, the compile's own fault for it: E101 for the line
  // description, E25 for the train description.
  DescriptionText texts[2];
  for (int i = 0; i < 2; ++i) {
    std::string reason;
    const std::string& path = i == 0 ? o.linea : o.treno;
    texts[i] = read_description(path, &reason);
    if (!reason.empty()) {
      m.say(i == 0 ? "E101" : "E25", path, reason);
      return status_usage;
    }
  }
  const IdentityOutcome id = compilation_identity(o.linea, o.treno, o.nome, o.numero);
  if (!id.identity) {
    m.say("P2", "", id.errore);
    return status_usage;
  }

  Percorso p;
  p.nome_scenario = id.identity->nome_scenario;
  p.numero_treno = id.identity->numero_treno;
  const auto output = [&](CompiledKind k) {
    return in_dir(o.out, nome_file(k, p.nome_scenario, p.numero_treno));
  };

  if (!o.check_only) {
    if (!free_outputs(o, output, m, err)) return status_usage;
    if (m.text()) {
      if (!prepare_dir(o.out, err)) return status_file_not_written;
    } else {
      std::ostringstream problems;
      const bool ready = prepare_dir(o.out, problems);
      say_dir_problems(problems.str(), o.out, m);
      if (!ready) return status_file_not_written;
    }
  }

  // The fixes are made to the bytes compiled: those stay here for them.
  const auto given = [&](DescriptionText& t) { return o.fix.empty() ? std::move(t) : t; };
  const Compilation c =
      compile_descriptions(p, o.without_tracciato ? 0 : 1, {o.linea, o.treno, o.nome, o.numero},
                           given(texts[0]), given(texts[1]), log);
  const bool reserved =
      c.status == Compilation::Result::errore_1250 || c.status == Compilation::Result::errore_1251;

  const bool text = o.format == "text";
  if (text) report_diagnostics(log, o, err);
  if (!o.fix.empty()) {
    const int fixed = fix_descriptions(o.fix, log, texts, 2, out, err);
    if (fixed != status_ok) return fixed;
  }

  if (reserved) return status_reserved_error;
  if (c.status == Compilation::Result::senza_celle) {
    if (text) {
      err << program_name
          << ": the compile stopped before the line length was read, so there are no cells "
          << "to compile; no compiled file written" << std::endl;
    }
    return status_with_errors;
  }

  if (!o.check_only) {
    const CompilationWrite written = write_compilation(c, log, output, WriteMode{o.sync});
    if (!written.reason.empty()) {
      m.say("P4", o.out, written.reason);
      return written.status;
    }
    for (const std::string& f : written.written) out << "wrote " << terminal_text(f) << "\n";
    out << std::flush;
  }

  return final_status(log, o, err);
}

}  // namespace

int cmd_compile(const CompileOptions& o, std::ostream& out, std::ostream& err) {
  if (o.watch) return compile_watching(o, out, err);
  FaultLog log;
  log.origins.profiles = false;  // no output here names the entries behind the profiles
  Messages m(o, err);
  if (m.text()) return compile_once(o, out, err, log, m);

  // JSON or SARIF: a wait for another run writing into the directory is a
  // note of the document, and so is standard output that cannot be written.
  platform::LockWaiting waiting = platform::lock_waiting();
  const platform::LockWaiting before = waiting;
  waiting.on_wait = [&m](const std::string& dir, long holder) {
    m.say("P5", dir,
          "waited for another run writing into \"" + dir + "\"" +
              (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
              " to finish",
          Severity::note);
  };
  platform::set_lock_waiting(std::move(waiting));
  int status = compile_once(o, out, err, log, m);
  platform::set_lock_waiting(before);
  out.flush();
  if (!out) {
    m.say("P6", "", "cannot write to standard output");
    status = status_file_not_written;
  }
  return write_machine_report(o.format, log, m.own, err, status);
}

}  // namespace sc
