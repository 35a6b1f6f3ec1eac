// The documentation of the description keys and topics: the "###"
// sections of the format reference (docs/format.md), as the program was
// built with it. `explain KEY` prints a section; the language server's
// hover and completion show them.
#pragma once

#include <string>
#include <string_view>

namespace sc {

// The format reference, docs/format.md, built into the program.
std::string_view format_reference_text();

class KeyDocs {
 public:
  // The sections of `format_md`, which must outlive this (the reference
  // built into the program unless another text is given).
  explicit KeyDocs(std::string_view format_md = format_reference_text()) : format_md_(format_md) {}

  // The longest "###" heading that `name` begins with, letter case
  // ignored ("progressiva chilometrica" for "progressiva chilometrica
  // due", "curva" for "curvad1"); empty when there is none.
  std::string_view heading(std::string_view name) const;
  // The text of that section, without its heading; empty when there is
  // none.
  std::string_view section(std::string_view name) const;
  // The "##" part that section stands in ("Train description").
  std::string_view part(std::string_view name) const;
  // The section, or the key's values from its table.
  std::string of(std::string_view name, int values, bool positioned) const;
  // The first code span of that section ("segnale, P, SX, ..."): the
  // entry's values in order; empty when there is none.
  std::string form(std::string_view name) const;

 private:
  std::string_view format_md_;
};

}  // namespace sc
