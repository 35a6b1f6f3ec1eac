#include "lsp/formatting.h"

#include <algorithm>
#include <map>
#include <string>

#include "compiler/field_reader.h"

namespace sc::lsp {
namespace {

using json = nlohmann::json;

std::string_view without_blanks(std::string_view s) {
  while (!s.empty() && field_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && field_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The characters of a piece of UTF-8 text, as the columns are counted.
size_t characters(std::string_view s) {
  size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

bool numeric(std::string_view f) {
  if (f.starts_with('-')) f.remove_prefix(1);
  return !f.empty() && f.front() >= '0' && f.front() <= '9';
}

// A line laid out: its text without the line end, and its fields.
struct Entry {
  size_t line = 0;
  std::string_view text;
  std::vector<std::string_view> fields;  // without the blanks around them
};

}  // namespace

json format_edits(std::string_view text, const std::vector<Token>& tokens,
                  const std::set<size_t>& keep, PositionEncoding e) {
  const std::vector<size_t> starts = line_starts(text);
  std::vector<Entry> entries;
  for (const Token& t : tokens) {
    if (!t.entry_key || keep.count(t.line)) continue;
    const size_t end = t.line + 1 < starts.size() ? starts[t.line + 1] : text.size();
    std::string_view l = text.substr(starts[t.line], end - starts[t.line]);
    while (!l.empty() && field_line_end(l.back())) l.remove_suffix(1);
    Entry en{t.line, l, {}};
    for (size_t from = 0;;) {
      const size_t comma = l.find(',', from);
      en.fields.push_back(without_blanks(l.substr(from, comma == l.npos ? l.npos : comma - from)));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    entries.push_back(std::move(en));
  }
  json edits = json::array();
  // A block: entries of one key with as many fields, on consecutive lines.
  for (size_t b = 0; b < entries.size();) {
    size_t n = b + 1;
    while (n < entries.size() && entries[n].line == entries[n - 1].line + 1 &&
           entries[n].fields.size() == entries[b].fields.size() &&
           entries[n].fields[0] == entries[b].fields[0])
      ++n;
    std::vector<size_t> width(entries[b].fields.size(), 0);
    for (size_t i = b; i < n; ++i) {
      for (size_t f = 0; f < width.size(); ++f)
        width[f] = std::max(width[f], characters(entries[i].fields[f]));
    }
    for (size_t i = b; i < n; ++i) {
      const Entry& en = entries[i];
      std::string s(en.fields[0]);
      for (size_t f = 1; f < en.fields.size(); ++f) {
        const std::string_view v = en.fields[f];
        const std::string pad(width[f] - characters(v), ' ');
        const bool last = f + 1 == en.fields.size();
        s += ", ";
        if (numeric(v))
          s += pad + std::string(v);
        else
          s += std::string(v) + (last ? "" : pad);
      }
      if (s == en.text) continue;
      edits.push_back({{"range",
                        {{"start", {{"line", en.line}, {"character", 0}}},
                         {"end", {{"line", en.line}, {"character", units(en.text, e)}}}}},
                       {"newText", s}});
    }
    b = n;
  }
  return edits;
}

}  // namespace sc::lsp
