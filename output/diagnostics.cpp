#include "output/diagnostics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "compiler/text_1252.h"
#include "format/compiled_decode.h"
#include "output/terminal_text.h"

namespace sc {
namespace {

// Whether the message already gives the position as "P m" (P not part of
// a longer number).
bool gives_position(const std::string& message, int32_t posizione) {
  const std::string metres = std::to_string(posizione) + " m";
  for (size_t i = message.find(metres); i != std::string::npos; i = message.find(metres, i + 1)) {
    const bool inizio_numero =
        i == 0 ||
        !(std::isdigit(static_cast<unsigned char>(message[i - 1])) || message[i - 1] == '-');
    if (inizio_numero) return true;
  }
  return false;
}

struct Colors {
  const char* bold = "";
  const char* errore = "";
  const char* avviso = "";
  const char* note = "";
  const char* cursor = "";
  const char* fine = "";
};

Colors colors(const DiagnosticStyle& s) {
  if (!s.color) return {};
  return {"\x1b[1m", "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;36m", "\x1b[1;32m", "\x1b[0m"};
}

const char* color_of(Severity g, const Colors& c) {
  return g == Severity::errore ? c.errore : g == Severity::avviso ? c.avviso : c.note;
}

// The message for JSON and SARIF, which escape what they must themselves:
// a control character (below 0x20 but a tab, DEL) becomes "?".
std::string without_controls(const std::string& t) {
  std::string s = t;
  for (char& c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) c = '?';
  }
  return s;
}

// The message with " (at P m)" when the fault has a position that the
// message does not already give: for the terminal (escaped as
// terminal_text escapes) or for JSON and SARIF.
std::string message(const Fault& f, bool terminal) {
  std::string s =
      terminal ? terminal_text(f.message, TextSource::description) : without_controls(f.message);
  if (f.posizione && !gives_position(f.message, *f.posizione))
    s += " (at " + std::to_string(*f.posizione) + " m)";
  return s;
}

// A quoted source line: its control characters escaped as terminal_text
// escapes them, its tabs kept (so the caret below lines up however tabs
// are shown).
std::string shown_line(const std::string& text) {
  std::string s;
  for (ShownCharacters c(text, TextSource::description, /*keep_tabs=*/true); !c.done();) {
    c.next(s);
  }
  return s;
}

// The caret line under a field of the line as shown_line shows it: blanks
// up to the field (tabs kept), then "^" and "~" under the rest of the
// field. A character takes as many columns as it is shown with: one for a
// character of the text (of one byte or several), four or six for an escape.
std::string underline(const SourceLocation& w) {
  const size_t column = w.column > 1 ? static_cast<size_t>(w.column - 1) : 0;
  const size_t end = column + static_cast<size_t>(std::max(w.width, 1));
  std::string s;
  bool caret = false;
  size_t at = 0;  // the byte of the text where the next character starts
  std::string shown;
  for (ShownCharacters c(w.text, TextSource::description, true); !c.done() && at < end;) {
    shown.clear();
    const size_t n = c.next(shown);
    size_t columns = 0;  // UTF-8 continuation bytes take no column
    for (const char b : shown) columns += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
    if (at + n <= column) {
      s += shown == "\t" ? std::string("\t") : std::string(columns, ' ');
    } else {
      s += caret ? std::string(columns, '~') : "^" + std::string(columns - 1, '~');
      caret = true;
    }
    at += n;
  }
  // A field at or past the end of the line.
  if (!caret) {
    s += std::string(column > at ? column - at : 0, ' ') + "^";
    at = std::max(at, column) + 1;
  }
  if (end > at) s += std::string(end - at, '~');
  return s;
}

// "FILE:LINE:COL: ", "FILE: " or "".
std::string location(const std::optional<SourceLocation>& w) {
  if (!w || w->file.empty()) return "";
  const std::string file = terminal_text(w->file);
  if (w->line <= 0) return file + ": ";
  return file + ":" + std::to_string(w->line) + ":" +
         std::to_string(w->column > 0 ? w->file_column() : 1) + ": ";
}

std::string line_and_cursor(const std::optional<SourceLocation>& w, const Colors& c) {
  if (!w || w->line <= 0) return "";
  return shown_line(w->text) + "\n" + c.cursor + underline(*w) + c.fine + "\n";
}

// The lines of a diagnostic's fixes, under its caret line, as compilers
// show them: the line as the fix makes it, when every edit of the fix lies
// on the line shown whole, then what the fix does ("fix:" for a safe one,
// which check --fix applies; "possible fix:" for one the author decides).
std::string fix_lines(const Fault& f, const Colors& c) {
  std::string s;
  for (const FixIt& x : f.fixes) {
    const bool on_line = f.where && f.where->line > 0 && f.where->first == 0 &&
                         std::all_of(x.edits.begin(), x.edits.end(), [&](const TextEdit& e) {
                           return e.line == f.where->line && e.end_line == e.line &&
                                  e.column >= 1 && e.end_column >= e.column &&
                                  static_cast<size_t>(e.end_column - 1) <= f.where->text.size();
                         });
    if (on_line && !x.edits.empty()) {
      std::vector<const TextEdit*> edits;
      for (const TextEdit& e : x.edits) edits.push_back(&e);
      std::sort(edits.begin(), edits.end(),
                [](const TextEdit* a, const TextEdit* b) { return a->column > b->column; });
      std::string fixed = f.where->text;
      for (const TextEdit* e : edits) {
        fixed.replace(static_cast<size_t>(e->column - 1),
                      static_cast<size_t>(e->end_column - e->column), e->replacement);
      }
      s += std::string(c.cursor) + shown_line(fixed) + c.fine + "\n";
    }
    s += std::string(x.safe ? "fix: " : "possible fix (check --fix leaves it): ") +
         terminal_text(x.description, TextSource::description) + "\n";
  }
  return s;
}

}  // namespace

std::string count(size_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string formatta_fault(const Fault& f, const DiagnosticStyle& stile) {
  const Colors c = colors(stile);
  const std::string_view severity = severity_name(f.severity);
  std::string s = std::string(c.bold) + location(f.where) + c.fine + color_of(f.severity, c) +
                  std::string(severity) + ":" + c.fine + " " + c.bold + message(f, true) + c.fine +
                  " [" + diagnostic_code(f) + "]";
  if (f.after_first) s += " (found after the first fault)";
  s += "\n" + line_and_cursor(f.where, c) + fix_lines(f, c);
  for (const Note& r : f.notes) {
    s += std::string(c.bold) + location(r.where) + c.fine + c.note + "note:" + c.fine + " " +
         terminal_text(r.message, TextSource::description) + "\n" + line_and_cursor(r.where, c);
  }
  return s;
}

std::string formatta_faults(const FaultLog& log, const DiagnosticStyle& stile) {
  std::string s;
  for (const Fault& f : log.in_order()) s += formatta_fault(f, stile);
  return s;
}

size_t write_text_diagnostics(const FaultLog& log, const DiagnosticStyle& stile, size_t limit,
                              std::ostream& out) {
  const FaultLog::InOrder all = log.in_order();
  const size_t shown = limit == 0 ? all.size() : std::min(limit, all.size());
  auto f = all.begin();
  for (size_t i = 0; i < shown; ++i, ++f) out << formatta_fault(*f, stile);
  return all.size() - shown;
}

std::string json_string(const std::string& t) {
  // Valid UTF-8 passes as it is; any other byte beyond ASCII (a
  // Windows-1252 text) is written as the code point Windows-1252 gives it
  // (0x92 as U+2019), so the output is valid JSON whatever the file held.
  bool ascii = true;
  for (const char ch : t) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
  const bool utf8 = !ascii && utf8_multibyte(t);
  std::string s = "\"";
  for (const char ch : t) {
    const unsigned char u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", u);
          s += b;
        } else if (u >= 0x80 && !utf8) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", static_cast<unsigned>(code_point_1252(u)));
          s += b;
        } else {
          s += ch;
        }
    }
  }
  return s + "\"";
}

namespace {

std::string numero_o_null(int v, bool c_e) { return c_e ? std::to_string(v) : "null"; }

// "file", "line", "column", "end_column" of a location (null where unknown).
std::string location_fields(const std::optional<SourceLocation>& w) {
  const bool riga = w && w->line > 0;
  const int column = riga ? (w->column > 0 ? w->file_column() : 1) : 0;
  const int fine = riga ? column + (w->width > 0 ? w->width : 1) : 0;
  return "\"file\": " + (w && !w->file.empty() ? json_string(w->file) : "null") +
         ", \"line\": " + numero_o_null(riga ? w->line : 0, riga) +
         ", \"column\": " + numero_o_null(column, riga) +
         ", \"end_column\": " + numero_o_null(fine, riga) + ", \"column_unit\": \"" +
         json_column_unit + "\"";
}

// A fix's edit: where (lines and byte columns, the end just past the
// last byte replaced) and the replacement.
std::string edit_fields(const TextEdit& e) {
  return "\"file\": " + json_string(e.file) + ", \"line\": " + std::to_string(e.line) +
         ", \"column\": " + std::to_string(e.column) +
         ", \"end_line\": " + std::to_string(e.end_line) +
         ", \"end_column\": " + std::to_string(e.end_column) +
         ", \"replacement\": " + json_string(e.replacement);
}

// "fixes": every fix of the diagnostic, with its description, whether
// check --fix applies it, and its edits.
std::string json_fixes(const Fault& f) {
  std::string s = ", \"fixes\": [";
  for (size_t i = 0; i < f.fixes.size(); ++i) {
    const FixIt& x = f.fixes[i];
    s += std::string(i ? ", " : "") + "{\"description\": " + json_string(x.description) +
         ", \"safe\": " + (x.safe ? "true" : "false") + ", \"edits\": [";
    for (size_t j = 0; j < x.edits.size(); ++j)
      s += (j ? ", {" : "{") + edit_fields(x.edits[j]) + "}";
    s += "]}";
  }
  return s + "]";
}

// One diagnostic as a JSON object.
std::string json_object(const Fault& f) {
  std::string s = "{" + location_fields(f.where);
  s += ", \"severity\": " + json_string(std::string(severity_name(f.severity)));
  s += ", \"code\": " + json_string(diagnostic_code(f));
  s += ", \"message\": " + json_string(message(f, false));
  s += ", \"position_m\": " + numero_o_null(f.posizione.value_or(0), f.posizione.has_value());
  s += std::string(", \"after_first_fault\": ") + (f.after_first ? "true" : "false");
  s += ", \"notes\": [";
  for (size_t i = 0; i < f.notes.size(); ++i) {
    s += (i ? ", {" : "{") + location_fields(f.notes[i].where) +
         ", \"message\": " + json_string(f.notes[i].message) + "}";
  }
  return s + "]" + json_fixes(f) + "}";
}

// A message of the program's own as a JSON object of the same members.
std::string json_object(const ProgramMessage& m) {
  std::optional<SourceLocation> where;
  if (!m.file.empty()) where = SourceLocation{m.file, 0, 0, 0, ""};
  return "{" + location_fields(where) +
         ", \"severity\": " + json_string(std::string(severity_name(m.severity))) +
         ", \"code\": " + json_string(m.code) +
         ", \"message\": " + json_string(without_controls(m.message)) +
         ", \"position_m\": null, \"after_first_fault\": false, \"notes\": [], \"fixes\": []}";
}

}  // namespace

void write_json_diagnostics(const FaultLog& log, std::ostream& out,
                            const std::vector<ProgramMessage>& own) {
  out << "[";
  bool first = true;
  for (const Fault& f : log.in_order()) {
    out << (first ? "\n  " : ",\n  ") << json_object(f);
    first = false;
  }
  for (const ProgramMessage& m : own) {
    out << (first ? "\n  " : ",\n  ") << json_object(m);
    first = false;
  }
  out << (first ? "]\n" : "\n]\n");
}

std::string json_diagnostics(const FaultLog& log) {
  std::ostringstream s;
  write_json_diagnostics(log, s);
  return std::move(s).str();
}

std::pair<int, int> character_columns(const SourceLocation& w) {
  const size_t dots = w.first > 0 ? 3 : 0;  // the "..." of an excerpt
  const size_t column = w.column > 1 ? static_cast<size_t>(w.column - 1) : 0;
  const size_t end = column + static_cast<size_t>(std::max(w.width, 1));
  // Characters of the text from `from` to `to` (bytes); past its end a byte
  // is a character.
  const auto characters = [&](size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i) {
      n += i >= w.text.size() || !w.utf8 || (static_cast<unsigned char>(w.text[i]) & 0xC0) != 0x80;
    }
    return static_cast<int>(n);
  };
  const int before = w.utf8 ? w.first_characters : w.first;
  const int start = before + characters(std::min(dots, column), column) + 1;
  return {start, start + std::max(characters(column, end), 1)};
}

std::string path_uri(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string s = !path.empty() && path[0] == '/' ? "file://" : "";
  for (const char ch : path) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (std::isalnum(u) || ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/') {
      s += ch;
    } else {
      s += '%';
      s += hex[u >> 4];
      s += hex[u & 0xF];
    }
  }
  return s;
}

std::string heading_anchor(std::string_view heading) {
  std::string s;
  for (const char ch : heading) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (std::isalnum(u)) {
      s += static_cast<char>(std::tolower(u));
    } else if (ch == ' ' || ch == '-') {
      s += '-';
    } else if (ch == '_') {
      s += '_';
    }
  }
  return s;
}

namespace {

// A physicalLocation: the file's URI and, when the location has a line,
// its region in characters.
std::string sarif_location(const SourceLocation& w, const std::string* message) {
  std::string s = "{";
  if (message) s += "\"message\": {\"text\": " + json_string(*message) + "}, ";
  s += "\"physicalLocation\": {\"artifactLocation\": {\"uri\": " + json_string(path_uri(w.file)) +
       "}";
  if (w.line > 0) {
    const auto [column, end] = character_columns(w);
    s += ", \"region\": {\"startLine\": " + std::to_string(w.line) +
         ", \"startColumn\": " + std::to_string(column) +
         ", \"endColumn\": " + std::to_string(end) + "}";
  }
  return s + "}}";
}

const char* sarif_level(Severity g) {
  return g == Severity::errore ? "error" : g == Severity::avviso ? "warning" : "note";
}

// The members every result begins with: ruleId, ruleIndex, level and
// message.
std::string result_head(const std::string& code, size_t index, Severity g,
                        const std::string& text) {
  return "{\"ruleId\": " + json_string(code) + ", \"ruleIndex\": " + std::to_string(index) +
         ", \"level\": \"" + sarif_level(g) + "\", \"message\": {\"text\": " + json_string(text) +
         "}";
}

// The column of SARIF (characters) of byte column `column` of line `line`:
// counted in the diagnostic's quoted line when the edit is on it, as it is
// (bytes) elsewhere, where edits stand at a line's start.
int sarif_column(const Fault& f, int line, int column) {
  if (column <= 1 || !f.where || f.where->line != line) return column;
  SourceLocation w = *f.where;
  w.column = w.first > 0 ? column - w.first + 3 : column;
  if (w.column < 1 || static_cast<size_t>(w.column) > w.text.size() + 1) return column;
  w.width = 1;
  return character_columns(w).first;
}

// "fixes" of a SARIF result: each fix's edits grouped by file as
// artifactChanges, each edit a replacement of a deleted region (lines and
// columns as the locations count them) by inserted content; whether
// check --fix applies it in the fix's properties.
std::string sarif_fixes(const Fault& f) {
  if (f.fixes.empty()) return "";
  std::string s = ", \"fixes\": [";
  for (size_t i = 0; i < f.fixes.size(); ++i) {
    const FixIt& x = f.fixes[i];
    s += std::string(i ? ", " : "") + "{\"description\": {\"text\": " + json_string(x.description) +
         "}, \"artifactChanges\": [";
    std::vector<std::string> files;
    for (const TextEdit& e : x.edits) {
      if (std::find(files.begin(), files.end(), e.file) == files.end()) files.push_back(e.file);
    }
    for (size_t k = 0; k < files.size(); ++k) {
      s += std::string(k ? ", " : "") +
           "{\"artifactLocation\": {\"uri\": " + json_string(path_uri(files[k])) +
           "}, \"replacements\": [";
      bool first = true;
      for (const TextEdit& e : x.edits) {
        if (e.file != files[k]) continue;
        s += std::string(first ? "" : ", ") +
             "{\"deletedRegion\": {\"startLine\": " + std::to_string(e.line) +
             ", \"startColumn\": " + std::to_string(sarif_column(f, e.line, e.column)) +
             ", \"endLine\": " + std::to_string(e.end_line) +
             ", \"endColumn\": " + std::to_string(sarif_column(f, e.end_line, e.end_column)) +
             "}, \"insertedContent\": {\"text\": " + json_string(e.replacement) + "}}";
        first = false;
      }
      s += "]}";
    }
    s += std::string("], \"properties\": {\"safe\": ") + (x.safe ? "true" : "false") + "}}";
  }
  return s + "]";
}

// One diagnostic as a SARIF result; `index` is its rule's place in the
// driver's rules. A result's further members follow its locations.
std::string sarif_result(const Fault& f, size_t index) {
  std::string s =
      result_head(diagnostic_code(f), index, f.severity,
                  message(f, false) + (f.after_first ? " (found after the first fault)" : ""));
  if (f.where && !f.where->file.empty())
    s += ", \"locations\": [" + sarif_location(*f.where, nullptr) + "]";
  if (!f.notes.empty()) {
    s += ", \"relatedLocations\": [";
    for (size_t i = 0; i < f.notes.size(); ++i) {
      if (i) s += ", ";
      s += sarif_location(f.notes[i].where, &f.notes[i].message);
    }
    s += "]";
  }
  return s + sarif_fixes(f) + "}";
}

std::string sarif_result(const ProgramMessage& m, size_t index) {
  std::string s = result_head(m.code, index, m.severity, without_controls(m.message));
  if (!m.file.empty())
    s += ", \"locations\": [" + sarif_location(SourceLocation{m.file, 0, 0, 0, ""}, nullptr) + "]";
  return s + "}";
}

// One rule of the driver: its code, title, meaning and where the format
// reference explains it.
std::string sarif_rule(const std::string& code, const SarifTool& tool) {
  std::string_view title, section, meaning;
  if (const CodeEntry* v = find_code(code)) {
    title = v->title;
    section = v->section;
    meaning = v->meaning;
  }
  for (const ProgramCode& p : program_codes) {
    if (p.code == code) {
      title = p.title;
      section = p.section;
    }
  }
  std::string s = "{\"id\": " + json_string(code) + ", \"shortDescription\": {\"text\": " +
                  json_string(std::string(title.empty() ? code : title)) + "}";
  if (!meaning.empty())
    s += ", \"fullDescription\": {\"text\": " + json_string(std::string(meaning)) + "}";
  const std::string anchor = heading_anchor(section.empty() ? "Codes" : section);
  return s + ", \"helpUri\": " + json_string(tool.reference + "#" + anchor) + "}";
}

}  // namespace

void write_sarif_diagnostics(const FaultLog& log, const SarifTool& tool, std::ostream& out,
                             const std::vector<ProgramMessage>& own) {
  std::set<std::string> codes;
  for (const Fault& f : log.all()) codes.insert(diagnostic_code(f));
  for (size_t i = 0; i < log.others().size(); ++i) {
    const PackedFaults::Head f = log.others().head(i);
    codes.insert(diagnostic_code(f.severity, f.codice));
  }
  for (const ProgramMessage& m : own) codes.insert(m.code);
  const std::vector<std::string> rules(codes.begin(), codes.end());
  const auto index = [&](const std::string& code) {
    return static_cast<size_t>(std::lower_bound(rules.begin(), rules.end(), code) - rules.begin());
  };
  out << "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": "
         "\"2.1.0\",\n"
         "  \"runs\": [{\n    \"tool\": {\"driver\": {\"name\": \"scenario-compiler\", "
         "\"version\": "
      << json_string(tool.version) << ", \"informationUri\": " << json_string(tool.reference)
      << ", \"rules\": [";
  for (size_t i = 0; i < rules.size(); ++i) out << (i ? ", " : "") << sarif_rule(rules[i], tool);
  out << "]}},\n    \"columnKind\": \"unicodeCodePoints\",\n    \"results\": [";
  const char* separator = "\n        ";
  bool any = false;
  for (const Fault& f : log.in_order()) {
    out << separator << sarif_result(f, index(diagnostic_code(f)));
    separator = ",\n        ";
    any = true;
  }
  for (const ProgramMessage& m : own) {
    out << separator << sarif_result(m, index(m.code));
    separator = ",\n        ";
    any = true;
  }
  out << (any ? "\n    " : "") << "]\n  }]\n}\n";
}

std::string sarif_diagnostics(const FaultLog& log, const SarifTool& tool,
                              const std::vector<ProgramMessage>& own) {
  std::ostringstream s;
  write_sarif_diagnostics(log, tool, s, own);
  return std::move(s).str();
}

std::string error_text(const std::string& a) { return " Errore n. " + a; }

}  // namespace sc
