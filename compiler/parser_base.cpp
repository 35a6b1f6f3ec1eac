#include "compiler/parser_base.h"

#include "compiler/text_1252.h"
#include "format/elementi.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace sc {

void ParserBase::fault(int32_t codice, std::optional<int32_t> posizione, const Field& dove,
                       std::string message) {
  record(p_, s_.log, Fault{codice, posizione, r_.location(dove), std::move(message)});
}

void ParserBase::fault_without_field(int32_t codice, std::optional<int32_t> posizione,
                                     std::string message) {
  record(p_, s_.log, Fault{codice, posizione, std::nullopt, std::move(message)});
}

void ParserBase::avviso(int32_t numero, const Field& dove, std::string message,
                        std::vector<Note> notes, std::vector<FixIt> fixes) {
  s_.log.avviso(numero, r_.location(dove), std::move(message), std::move(notes), std::move(fixes));
}

std::vector<FixIt> ParserBase::nearest_value(const Field& where, int64_t value) const {
  if (where.line <= 0 || where.point) return {};
  const std::string v = std::to_string(value);
  return {FixIt{"write " + v + ", the nearest value stored as written",
                false,
                {r_.edit(where.start, where.end, v)}}};
}

std::vector<FixIt> ParserBase::move_before_later(const char* what, int32_t pos, int line) const {
  const FieldReader::LineSpan moved = r_.line_span(line);
  if (!moved.ended) return {};
  for (const auto& [profile, records] : profile_entries_) {
    if (profile != what) continue;
    // The first entry in file order that lies after `pos` lies after every
    // entry before it: it is one of the records, which grow in both.
    const auto later = std::upper_bound(records.begin(), records.end(), pos,
                                        [](int32_t p, const auto& e) { return p < e.first; });
    if (later != records.end() && later->second < line) {
      const int earlier_line = later->second;
      const FieldReader::LineSpan target = r_.line_span(earlier_line);
      return {FixIt{
          "move this entry to before line " + std::to_string(earlier_line) + ", the first " + what +
              " entry after " + std::to_string(pos) + " m",
          false,
          {r_.edit(target.start, target.start, std::string(r_.bytes(moved.start, moved.next))),
           r_.edit(moved.start, moved.next, "")}}};
    }
  }
  return {};
}

void ParserBase::after_placing_cells(const CellWatch& watch, const Field& dove, const char* what) {
  uint32_t entry = 0;
  bool is_new = false;
  auto this_entry = [&] {
    if (!is_new) {
      entry = s_.log.origins.is_new(r_.location(dove), what);
      is_new = true;
    }
    return entry;
  };
  // Approach markers written over those of an earlier entry, by that entry.
  std::vector<std::pair<const CellOrigins::CellOrigin*, std::vector<int32_t>>> markers_lost;
  for (const CellWatch::SeenCell& v : watch.seen()) {
    const Cella& after = p_.celle[static_cast<size_t>(v.indice)];
    if (v.first.avviso == after.avviso) continue;
    // This entry's record first: adding it may move the records, which the
    // pointers below point into.
    const uint32_t entry_here = this_entry();
    // Every marker is placed by an entry, whose record the cell keeps.
    if (const CellOrigins::CellOrigin* o =
            v.first.avviso != 0 ? s_.log.origins.at(v.indice, CellLayer::avviso) : nullptr) {
      auto it = std::find_if(markers_lost.begin(), markers_lost.end(),
                             [&](const auto& m) { return m.first == o; });
      if (it == markers_lost.end()) it = markers_lost.insert(markers_lost.end(), {o, {}});
      it->second.push_back(v.indice);
    }
    s_.log.origins.mark(v.indice, entry_here, CellLayer::avviso);
  }
  for (const auto& [o, cells] : markers_lost) warn_markers_lost(*o, cells, dove, what);

  for (const CellWatch::SeenCell& v : watch.seen()) {
    const Cella& after = p_.celle[static_cast<size_t>(v.indice)];
    if (!changed_cell(v.first, after)) continue;
    this_entry();
    if (!free_cell(v.first) && after.tipo != v.first.tipo) {
      std::vector<Note> notes;
      std::string whose;
      if (const CellOrigins::CellOrigin* o = s_.log.origins.at(v.indice)) {
        notes.push_back({o->where, "the " + o->what + " placed here"});
        whose = ", placed on line " + std::to_string(o->where.line);
      }
      avviso(8, dove,
             std::string("the ") + what + " replaces " + cell_content(v.first.tipo) + " in cell " +
                 std::to_string(v.indice) + " (at " + std::to_string(int64_t{v.indice} * 50) +
                 " m)" + whose + "; that element is lost",
             std::move(notes));
    }
    s_.log.origins.mark(v.indice, entry);
  }
}

void ParserBase::warn_markers_lost(const CellOrigins::CellOrigin& earlier,
                                   const std::vector<int32_t>& cells, const Field& dove,
                                   const char* what) {
  std::string where;
  for (size_t i = 0; i < cells.size(); ++i) {
    where += (i == 0                  ? ""
              : i + 1 == cells.size() ? " and "
                                      : ", ") +
             std::to_string(cells[i]) + " (" + std::to_string(int64_t{cells[i]} * 50) + " m)";
  }
  const std::string plural = cells.size() == 1 ? "cell " : "cells ";
  s_.log.avviso(warning_code::entry_overridden, earlier.where,
                "the approach markers of this " + earlier.what + " in " + plural + where +
                    " are replaced by those of the " + what + " on line " +
                    std::to_string(dove.line) + ", placed later",
                {{r_.location(dove), std::string("the ") + what + " whose markers are kept"}});
}

Cella& ParserBase::cella(double indice, const Field& dove, const std::string& role) {
  if (!p_.ha_celle()) r_.fail_at(dove, "no cells: the line description gave no line length");
  if (!(indice >= 0 && indice <= p_.last_cell())) {
    r_.fail_at(dove, role + " cell " + std::to_string(static_cast<int64_t>(indice)) +
                         " lies outside the cells 0.." + std::to_string(p_.last_cell()));
  }
  return p_.celle[static_cast<size_t>(indice)];
}

std::string ParserBase::recorded_text(const char* what) {
  const Field entry_end = r_.field();  // the entry's last field before its text
  std::string t = r_.stored_text();
  const Field taken = r_.field();
  if (entry_end.line > 0 && taken.line != entry_end.line) {
    // The entry's line ended before its text: the reader went on to the
    // next field, wherever it stands.
    warned_line_ = taken.line;
    avviso(warning_code::text_missing, taken,
           "\"" + quote(t) + "\" is taken as the " + what + " of the entry on line " +
               std::to_string(entry_end.line) + ", whose line ends before its " + what +
               "; the rest of this line is read as further fields",
           {{r_.location(entry_end), std::string("the entry whose ") + what + " is missing"}});
  } else if (t.find_first_not_of(" \t") == std::string::npos) {
    avviso(warning_code::text_missing, taken,
           std::string("the ") + what + " is empty: an empty text is stored");
  }
  if (t.size() > max_name_length) {
    r_.fail(std::string(what) + " is " + std::to_string(t.size()) +
            " bytes long; the element table holds at most " + std::to_string(max_name_length));
  }
  return t;
}

bool ParserBase::skip_comments(std::string& field, Field& dove, int times, bool end_count,
                               std::span<const std::string_view> parole) {
  for (int n = 0; n < times && contains(field, "-"); ++n) {
    for (std::string_view word : parole) {
      if (!contains_ic(field, word)) continue;
      avviso(4, dove,
             "\"" + quote(field) +
                 "\" holds a hyphen, so it is passed over as a comment: its entry has no "
                 "effect and its values are tried as keys");
      warned_line_ = dove.line;
      break;
    }
    field = r_.text();
    dove = r_.field();
    if (end_count && r_.eof()) return false;
  }
  return true;
}

void ParserBase::mark_entry(const Field& dove) {
  entry_line_ = dove.line;
  if (fine_label_.line > 0 && !fine_told_) {
    fine_told_ = true;
    avviso(warning_code::after_fine, dove,
           "this entry stands after \"[fine]\", which ends nothing: it is compiled, and so is "
           "every entry after it",
           {{r_.location(fine_label_), "the label the entries follow"}});
  }
}

void ParserBase::note_cell_owner(double cella) {
  if (!(cella >= 0 && cella <= p_.last_cell()) || s_.log.all().empty()) return;
  if (const CellOrigins::CellOrigin* o = s_.log.origins.at(static_cast<int32_t>(cella)))
    s_.log.add_note(s_.log.all().size() - 1, {o->where, "the " + o->what + " placed here"});
}

void ParserBase::note_label(const std::string& field, const Field& dove) {
  if (fine_label_.line == 0 && contains_ic(field, "[fine]")) fine_label_ = dove;
}

void ParserBase::given_again(const char* key, const Field& key_field) {
  for (auto& [name, earlier] : given_) {
    if (name != key) continue;
    avviso(warning_code::entry_overridden, earlier,
           std::string("\"") + key + "\" is given again on line " + std::to_string(key_field.line) +
               ": the later entry replaces this one",
           {{r_.location(key_field), "the entry in force"}});
    earlier = key_field;
    return;
  }
  given_.emplace_back(key, key_field);
}

void ParserBase::entry_in_order(const char* what, int32_t pos, int line) {
  auto profile = std::find_if(profile_entries_.begin(), profile_entries_.end(),
                              [&](const auto& e) { return e.first == what; });
  if (profile == profile_entries_.end())
    profile = profile_entries_.insert(profile_entries_.end(), {what, {}});
  if (profile->second.empty() || pos > profile->second.back().first)
    profile->second.emplace_back(pos, line);
}

void ParserBase::step_out_of_order(const char* what, const char* unit, int32_t pos, int64_t value,
                                   const Field& where, double cella, int64_t cursor, int64_t kept,
                                   const StepInForce& before) {
  entry_in_order(what, pos, where.line);
  if (cella > static_cast<double>(cursor) || cursor <= 0 || value == before.value) return;
  const std::vector<FixIt> move = move_before_later(what, pos, where.line);
  const int64_t starts = cursor + kept;
  const std::string m = [](int64_t c) { return std::to_string(c * 50) + " m"; }(starts);
  std::vector<Note> notes;
  std::string in_force;
  if (before.position.line > 0) {
    const std::string value = std::to_string(before.value) + " " + unit;
    if (starts > before.from) {
      in_force = "; the " + value + " of line " + std::to_string(before.position.line) +
                 " stays in force from " + std::to_string(before.from * 50) + " to " + m;
      notes.push_back(
          {r_.location(before.position), std::string("the ") + what + " entry in force from " +
                                             std::to_string(before.from * 50) + " to " + m});
    } else {
      in_force = "; the " + value + " of line " + std::to_string(before.position.line) +
                 " is never written";
      notes.push_back({r_.location(before.position),
                       std::string("the ") + what + " entry this one overrides before any cell"});
    }
  }
  avviso(warning_code::profile_overridden, where,
         std::string(what) + " entry at " + std::to_string(pos) + " m falls in the cell at " +
             std::to_string(static_cast<int64_t>(std::max(cella, 0.0)) * 50) +
             " m, but the entries above have filled the cells up to " +
             std::to_string(cursor * 50) + " m: it takes effect only from " + m + in_force,
         std::move(notes), move);
}

}  // namespace sc

namespace sc {
namespace {

size_t distance(std::string_view a, std::string_view b) {
  std::vector<size_t> riga(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) riga[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = riga[0];
    riga[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = riga[j];
      riga[j] = std::min({riga[j] + 1, riga[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return riga[b.size()];
}

std::string stripped(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::vector<FixIt> ParserBase::left_over_fix(const Field& first) const {
  const FieldReader::LineSpan line = r_.line_span(first.line);
  if (first.start < line.start || first.start > line.next) return {};
  // From the end of the value before: the comma after it, or the blanks
  // that ended it (a number ends at a blank).
  size_t from = first.start;
  const auto blank = [&](size_t i) {
    const std::string_view b = r_.bytes(i, i + 1);
    return b == " " || b == "\t";
  };
  while (from > line.start && blank(from - 1)) --from;
  if (from > line.start && r_.bytes(from - 1, from) == ",") --from;
  if (from == line.start) return {};
  size_t end = line.next;
  while (end > first.start && (r_.bytes(end - 1, end) == "\n" || r_.bytes(end - 1, end) == "\r"))
    --end;
  // Safe when what goes holds numbers only: no key, label or hyphen in it
  // counts in the compile, so the compile stays as it is.
  const std::string_view rest = r_.bytes(from, end);
  const bool numbers_only = rest.find_first_not_of(",0123456789+. \t") == std::string_view::npos;
  return {FixIt{"remove the values left over, \"" + quote(std::string(rest)) + "\"",
                numbers_only,
                {r_.edit(from, end, "")}}};
}

void ParserBase::unrecognised(const std::string& field, const Field& dove,
                              std::span<const std::string_view> names,
                              std::initializer_list<KeysElsewhere> elsewhere) {
  const std::string f = stripped(field);
  if (f.empty() || dove.line <= 0 || dove.line == warned_line_) return;
  if (contains(f, "[") && contains(f, "]")) return;  // a section label
  if (dove.numero > 1) {
    if (dove.line != entry_line_) return;  // a value of an entry that was not recognised
    warned_line_ = dove.line;
    avviso(
        2, dove,
        "value \"" + quote(f) + "\" is left over after the entry: it is read as a key, and skipped",
        {}, left_over_fix(dove));
    return;
  }
  const unsigned char c0 = static_cast<unsigned char>(f[0]);
  if (std::isdigit(c0) || c0 == '-' || c0 == '+') return;  // values, not a key
  warned_line_ = dove.line;
  for (const KeysElsewhere& e : elsewhere) {
    for (const DescriptionKey& k : e.keys) {
      if (!holds_key(k, f)) continue;
      avviso(1, dove,
             "\"" + quote(f) + "\" is " + e.what +
                 ": here it counts for nothing, and the entry is skipped");
      return;
    }
  }
  const std::string lower = lowercase_1252(f);
  std::string_view best;
  size_t best_d = SIZE_MAX;
  for (std::string_view nome : names) {
    const size_t d = distance(lower, nome);
    if (d < best_d) {
      best_d = d;
      best = nome;
    }
  }
  std::string hint;
  std::vector<FixIt> fixes;
  const auto close = [&](std::string_view nome) {
    return distance(lower, nome) <= std::max<size_t>(2, nome.size() / 3);
  };
  if (best_d == 0) {
    hint = "; keys are told by letter case here: did you mean `" + std::string(best) + "`?";
  } else if (best_d <= std::max<size_t>(2, best.size() / 3)) {
    hint = "; did you mean `" + std::string(best) + "`?";
  }
  if (!hint.empty()) {
    // Safe when no other key is as close: a letter case, or one close key.
    const bool one = best_d == 0 || std::count_if(names.begin(), names.end(), close) == 1;
    fixes.push_back(FixIt{"replace `" + quote(f) + "` with `" + std::string(best) + "`",
                          one,
                          {r_.edit(dove.start, dove.end, std::string(best))}});
  }
  avviso(1, dove, "unknown key \"" + quote(f) + "\": the entry is skipped" + hint, {},
         std::move(fixes));
}

void ParserBase::foreign_comment(const std::string& field, const Field& dove,
                                 std::span<const std::string_view> parole) {
  if (dove.numero != 1) return;
  const std::string f = stripped(field);
  if (!(f.starts_with("#") || f.starts_with("//") || f.starts_with(";"))) return;
  warned_line_ = dove.line;
  avviso(3, dove,
         "\"" + quote(f.substr(0, f[0] == '/' ? 2 : 1)) +
             "\" does not start a comment here: the line is read as usual, and a key in it takes "
             "effect",
         {}, remark_fix(f, dove, parole));
}

// A remark written with another language's comment sign. Alone in its
// field and holding no key word, it is made a remark of this format: the
// sign becomes the hyphen that passes the field over, and what the
// compile makes of the file stays the same (safe). Otherwise its line is
// deleted: the format has no comment that holds a comma or a key word (a
// hyphen field with a key word is itself warned about), and deleting it
// takes the key in it out of the compile and its text out of the file, so
// the author decides (unsure).
std::vector<FixIt> ParserBase::remark_fix(const std::string& f, const Field& dove,
                                          std::span<const std::string_view> parole) const {
  const FieldReader::LineSpan line = r_.line_span(dove.line);
  const std::string_view all = r_.bytes(line.start, line.next);
  const size_t text_end = all.find_first_of("\r\n");
  const std::string_view text = all.substr(0, text_end);
  const size_t sign = f[0] == '/' ? 2 : 1;
  bool key_word = false;
  for (std::string_view word : parole) key_word = key_word || contains_ic(f, word);
  if (text.find(',') == std::string_view::npos && !key_word && !contains(f, "[")) {
    return {FixIt{"make it a remark of this format: a field with a hyphen",
                  true,
                  {r_.edit(dove.start, dove.start + sign, "-")}}};
  }
  return {FixIt{key_word
                    ? "delete the line: a key in it takes effect, and no remark of this format "
                      "can hold a key"
                    : "delete the line: no remark of this format can hold a comma",
                false,
                {line.ended ? r_.edit(line.start, line.next, "")
                            : r_.edit(line.start, line.start + text.size(), "")}}};
}

void ParserBase::cut_text(const char* what, std::span<const std::string_view> parole) {
  if (r_.ends_line()) return;
  const std::string_view after = r_.next_field();
  if (contains(after, "[")) return;
  for (std::string_view word : parole) {
    if (contains_ic(after, word)) return;
  }
  const Field c = r_.field();
  warned_line_ = c.line;
  avviso(9, c,
         std::string("the ") + what +
             " ends at a comma: the rest of the line is read as further fields");
}

}  // namespace sc
