// Diagnostics of a compile for standard error, in the form compilers use so
// that editors jump to them:
//
//   Corvale_Pravena AV_409-.txt:18:13: error: signal cell 71 already holds a signal (at 3500 m)
//   [E16] segnale,    3500,   2, 4, 1,  1, 0,    2,  2,1,1, 0
//               ^~~~
//
// `warning:` and `note:` likewise; the places a diagnostic points to
// besides its own follow it as notes. A suggested fix follows the caret
// line: the line as the fix makes it (when its edits lie on that line),
// then "fix: WHAT" for a safe fix, "possible fix (check --fix leaves it):
// WHAT" for another. A diagnostic without a source line is
// one line: "FILE: error: ..." when it names its file, "error: ..."
// otherwise, with " (at P m)" when it has a position on the line that the
// message does not already give. One found after the fault that ended the
// reading says so after its code. Also as JSON (one array) and SARIF 2.1.0.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/fault.h"

namespace sc {

struct DiagnosticStyle {
  bool color = false;  // ANSI colours for a terminal
};

// One diagnostic, every line ended by "\n".
// "1 fault", "2 warnings": a count and its noun, in the plural when needed.
std::string count(size_t n, const char* what);

std::string formatta_fault(const Fault& f, const DiagnosticStyle& stile = {});

// Every diagnostic of the log, in the order found.
std::string formatta_faults(const FaultLog& log, const DiagnosticStyle& stile = {});

// The first `limit` diagnostics of the log (all of them when `limit` is 0),
// in the order found, written to `out` one by one; returns how many were
// not shown.
size_t write_text_diagnostics(const FaultLog& log, const DiagnosticStyle& stile, size_t limit,
                              std::ostream& out);

// How many diagnostics the text output shows unless told otherwise.
inline constexpr size_t default_max_diagnostics = 200;

// A message of the program's own, beside the compile's diagnostics: a
// usage error, an input or output it refuses. Its code is one of
// program_codes.
struct ProgramMessage {
  std::string code;  // "P1"
  Severity severity = Severity::errore;
  std::string file;  // the file it names, or ""
  std::string message;
};

// The codes of the program's own messages, named apart from the compile's
// (E, W and N): P and a number.
struct ProgramCode {
  std::string_view code;
  std::string_view title;
  std::string_view section;  // a heading of docs/format.md
};
inline constexpr ProgramCode program_codes[] = {
    {"P1", "command line refused", "Codes of the program"},
    {"P2", "scenario name or train number cannot be told", "Codes of the program"},
    {"P3", "a compiled file would replace a description", "Codes of the program"},
    {"P4", "a compiled file or its directory cannot be written", "Codes of the program"},
    {"P5", "waiting for another run writing into the directory", "Codes of the program"},
    {"P6", "standard output cannot be written", "Codes of the program"},
};

// The column unit of the JSON diagnostics (their column and end_column):
// bytes of the line as the file holds it, as the text output counts them.
inline constexpr const char* json_column_unit = "bytes";

// Every diagnostic as one JSON array: objects with file, line, column,
// end_column, column_unit, severity, code, message, notes, fixes (and
// position_m, after_first_fault); the program's own messages after them.
std::string json_diagnostics(const FaultLog& log);
// The same written to `out` object by object, never held as one document.
void write_json_diagnostics(const FaultLog& log, std::ostream& out,
                            const std::vector<ProgramMessage>& own = {});

// What a SARIF log says of the tool: its version and the absolute URI of
// the format reference (without an anchor), which each rule's help points
// into.
struct SarifTool {
  std::string version;
  std::string reference;
};

// The same as a SARIF 2.1.0 log with one run. Columns count characters
// (the run's columnKind is "unicodeCodePoints"): a character of a UTF-8
// file is one column however many bytes it takes.
std::string sarif_diagnostics(const FaultLog& log, const SarifTool& tool,
                              const std::vector<ProgramMessage>& own = {});
// The same written to `out` result by result.
void write_sarif_diagnostics(const FaultLog& log, const SarifTool& tool, std::ostream& out,
                             const std::vector<ProgramMessage>& own = {});

// The column of a location's field in its file's line and the column just
// after the field, counted in characters (code points).
std::pair<int, int> character_columns(const SourceLocation& w);

// A path as a URI reference (RFC 3986): an absolute path as a file: URI,
// a relative one as a relative reference; every byte but letters, digits,
// "-", ".", "_", "~" and "/" percent-encoded.
std::string path_uri(const std::string& path);

// The anchor of a heading of a Markdown document ("Reserved cell 1":
// "reserved-cell-1").
std::string heading_anchor(std::string_view heading);

// `s` as a JSON string literal, quotes included.
std::string json_string(const std::string& s);

// The error report's text: " Errore n. " immediately followed by `a` (the
// text begins with a blank).
std::string error_text(const std::string& a);

}  // namespace sc
