#include "lsp/assist.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

#include "compiler/description_keys.h"
#include "model/percorso.h"

namespace sc::lsp {
namespace {

using json = nlohmann::json;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The lines of `text` without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  const std::vector<size_t> starts = line_starts(text);
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    std::string_view l = text.substr(starts[i], end - starts[i]);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
    out.push_back(l);
  }
  return out;
}

// Whether a line holds a section label: a field with "[" and "]" that does
// not begin with a hyphen.
bool label_line(std::string_view l) {
  const std::string_view t = trimmed(l);
  return !t.empty() && t.front() != '-' && t.find('[') != std::string_view::npos &&
         t.find(']') != std::string_view::npos;
}

// Where the lines before `line` leave the reader.
enum class Place { before_general, general, elements };
Place place_of(const std::vector<std::string_view>& lines, size_t line) {
  Place p = Place::before_general;
  for (size_t i = 0; i < line && i < lines.size(); ++i) {
    if (!label_line(lines[i])) continue;
    if (lines[i].find("[generale]") != std::string_view::npos)
      p = Place::general;
    else if (p == Place::general)
      p = Place::elements;
  }
  return p;
}

// The value names of an entry's form "key, A, B, C": "A", "B", "C".
std::vector<std::string> value_names(std::string_view form) {
  std::vector<std::string> out;
  size_t comma = form.find(',');
  while (comma != std::string_view::npos) {
    const size_t next = form.find(',', comma + 1);
    out.emplace_back(
        trimmed(form.substr(comma + 1, next == form.npos ? form.npos : next - comma - 1)));
    comma = next;
  }
  return out;
}

// "segnale, ${1:P}, ${2:SX}, ...": the key as written and its values in
// order, by the names the documentation gives them when it gives one for
// each.
std::string snippet(std::string_view written, const DescriptionKey& k, const KeyDocs& docs) {
  std::vector<std::string> names = value_names(docs.form(k.name));
  if (static_cast<int>(names.size()) != k.values) {
    names.clear();
    for (int i = 0; i < k.values; ++i)
      names.push_back(i == 0 && k.positioned ? "position" : "value " + std::to_string(i + 1));
  }
  std::string s(written);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string name;
    for (const char c : names[i]) {
      if (c == '$' || c == '}' || c == '\\') name += '\\';
      name += c;
    }
    s += ", ${" + std::to_string(i + 1) + ":" + name + "}";
  }
  return s;
}

json markdown(std::string text) { return {{"kind", "markdown"}, {"value", std::move(text)}}; }

std::span<const DescriptionKey> keys_at(bool line_description, Place p) {
  if (p == Place::before_general) return {};
  if (!line_description) return train_keys;
  return p == Place::general ? std::span<const DescriptionKey>(line_general_keys)
                             : std::span<const DescriptionKey>(line_element_keys);
}

// The key a line's first field holds, by the keys of the description
// (nothing for a field with a hyphen: a disabled entry).
const DescriptionKey* entry_key(std::string_view key_field, bool line_description) {
  if (key_field.find('-') != std::string_view::npos) return nullptr;
  const std::span<const DescriptionKey> tables[] = {
      line_description ? std::span<const DescriptionKey>(line_element_keys) : train_keys,
      line_description ? std::span<const DescriptionKey>(line_general_keys)
                       : std::span<const DescriptionKey>()};
  for (const std::span<const DescriptionKey> table : tables) {
    for (const DescriptionKey& k : table) {
      if (holds_key(k, key_field)) return &k;
    }
  }
  return nullptr;
}

std::string file_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A whole number as the reader takes it: an optional minus sign and
// digits, ending at a blank; nothing else in the field.
std::optional<long long> whole_number(std::string_view field) {
  field = trimmed(field);
  size_t i = field.starts_with('-') ? 1 : 0;
  if (i == field.size()) return std::nullopt;
  long long v = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return std::nullopt;
    v = v * 10 + (field[i] - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  if (field.starts_with('-')) v = -v;
  if (v > 2147483647LL) return std::nullopt;
  return v;
}

std::string km_text(long long metres) {
  const long long a = metres < 0 ? -metres : metres;
  std::string frac = std::to_string(a % 1000);
  frac.insert(0, 3 - frac.size(), '0');
  return (metres < 0 ? "-" : "") + std::to_string(a / 1000) + "." + frac;
}

json completion(std::string_view text, Position at, PositionEncoding, bool line_description,
                const KeyDocs& docs, bool snippets) {
  const Place p = place_of(lines_of(text), at.line);
  json items = json::array();
  for (const DescriptionKey& k : keys_at(line_description, p)) {
    for (const std::string_view w : k.written) {
      if (w.empty()) continue;
      items.push_back(
          {{"label", std::string(w)},
           {"kind", 14},  // keyword
           {"detail", std::to_string(k.values) + (k.values == 1 ? " value" : " values")},
           {"documentation", markdown(docs.of(k.name, k.values, k.positioned))},
           {"insertText", snippets ? snippet(w, k, docs) : std::string(w)},
           {"insertTextFormat", snippets ? 2 : 1}});  // snippet or plain text
    }
  }
  const std::span<const std::string_view> labels =
      line_description ? std::span<const std::string_view>(line_section_labels)
                       : std::span<const std::string_view>(train_section_labels);
  for (const std::string_view l : labels) {
    if (p == Place::before_general && l != "[generale]") continue;
    items.push_back({{"label", std::string(l)},
                     {"kind", 22},  // struct: a section
                     {"detail", "section label"},
                     {"insertText", std::string(l)},
                     {"insertTextFormat", 1}});
  }
  return items;
}

HoverTarget hover_target(std::string_view text, Position at, PositionEncoding e,
                         bool line_description) {
  HoverTarget t;
  const std::vector<std::string_view> lines = lines_of(text);
  if (at.line >= lines.size()) return t;
  const std::string_view l = lines[at.line];
  const size_t line_start = static_cast<size_t>(l.data() - text.data());
  const size_t cursor = std::min(offset_of(text, at, e), line_start + l.size()) - line_start;
  // The fields of the line, by their byte ranges.
  std::vector<std::pair<size_t, size_t>> fields;
  for (size_t from = 0;;) {
    const size_t comma = l.find(',', from);
    fields.emplace_back(from, comma == std::string_view::npos ? l.size() : comma);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  size_t f = 0;
  while (f < fields.size() && cursor > fields[f].second) ++f;
  if (f > 1 || f >= fields.size()) return t;
  const DescriptionKey* key =
      entry_key(l.substr(fields[0].first, fields[0].second), line_description);
  if (!key) return t;
  t.key_name = key->name;
  t.values = key->values;
  t.positioned = key->positioned;
  // The field without the blanks around it.
  const std::string_view whole = l.substr(fields[f].first, fields[f].second - fields[f].first);
  const std::string_view field = trimmed(whole);
  if (field.empty()) return t;
  const size_t begin = static_cast<size_t>(field.data() - l.data());
  if (cursor < begin || cursor > begin + field.size()) return t;
  if (f == 1) {
    const std::optional<long long> m = whole_number(field);
    if (!key->positioned || !m) return t;
    t.kind = HoverTarget::position;
    t.metres = *m;
    t.cell = static_cast<int>(entry_cell(*key, *m));
  } else {
    t.kind = HoverTarget::key;
  }
  const std::string_view before = text.substr(line_start, begin);
  t.from = {at.line, units(before, e)};
  t.to = {at.line, units(before, e) + units(field, e)};
  return t;
}

json hover(const HoverTarget& t, const CellOrigins* origins, const KeyDocs& docs) {
  if (t.kind == HoverTarget::none) return nullptr;
  std::string md;
  if (t.kind == HoverTarget::key) {
    md = docs.of(t.key_name, t.values, t.positioned);
  } else {
    md = "**" + t.key_name + "** at " + std::to_string(t.metres) + " m: km " + km_text(t.metres) +
         ", cell " + std::to_string(t.cell);
    static constexpr std::pair<CellLayer, const char*> layers[] = {
        {CellLayer::element, "element"},   {CellLayer::velocita, "speed"},
        {CellLayer::aderenza, "adhesion"}, {CellLayer::pendenza, "gradient"},
        {CellLayer::galleria, "tunnel"},   {CellLayer::avviso, "approach markers"}};
    std::string held;
    if (origins) {
      for (const auto& [layer, name] : layers) {
        const CellOrigins::CellOrigin* o = origins->at(t.cell, layer);
        if (!o) continue;
        held += "\n- " + std::string(name) + ": " + o->what + ", " + file_name(o->where.file) +
                " line " + std::to_string(o->where.line) + ": `" +
                std::string(trimmed(o->where.text)) + "`";
      }
    }
    if (!origins)
      md += "\n\nThe scenario is not compiled (no line description beside it).";
    else if (held.empty())
      md += "\n\nThe compile put nothing in cell " + std::to_string(t.cell) + ".";
    else
      md += "\n\nCell " + std::to_string(t.cell) + " holds, from the compile:" + held;
  }
  return {{"contents", markdown(std::move(md))},
          {"range",
           {{"start", {{"line", t.from.line}, {"character", t.from.column}}},
            {"end", {{"line", t.to.line}, {"character", t.to.column}}}}}};
}

std::optional<PositionedEntry> positioned_entry(std::string_view l, bool line_description) {
  while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
  const size_t comma = l.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const DescriptionKey* key = entry_key(l.substr(0, comma), line_description);
  if (!key || !key->positioned) return std::nullopt;
  const size_t next = l.find(',', comma + 1);
  const std::string_view whole =
      l.substr(comma + 1, next == std::string_view::npos ? l.npos : next - comma - 1);
  const std::optional<long long> m = whole_number(whole);
  if (!m) return std::nullopt;
  const std::string_view field = trimmed(whole);
  return PositionedEntry{key, *m, entry_cell(*key, *m),
                         static_cast<size_t>(field.data() - l.data()) + field.size()};
}

json inlay_hints(std::string_view text, size_t from_line, size_t to_line, PositionEncoding e,
                 bool line_description) {
  json out = json::array();
  const std::vector<size_t> starts = line_starts(text);
  for (size_t i = from_line; i < starts.size() && i <= to_line; ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    const std::string_view l = text.substr(starts[i], end - starts[i]);
    const std::optional<PositionedEntry> p = positioned_entry(l, line_description);
    if (!p) continue;
    std::string label = "cell " + std::to_string(p->cella);
    if (p->metres % 1000 != 0) label = "km " + km_text(p->metres) + ", " + label;
    out.push_back({{"position", {{"line", i}, {"character", units(l.substr(0, p->field_end), e)}}},
                   {"label", label},
                   {"paddingLeft", true}});
  }
  return out;
}

}  // namespace sc::lsp
