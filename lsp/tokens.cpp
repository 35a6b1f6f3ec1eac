#include "lsp/tokens.h"

#include <cctype>
#include <optional>
#include <span>

#include "compiler/description_keys.h"
#include "compiler/field_reader.h"

namespace sc::lsp {
namespace {

using json = nlohmann::json;

bool contains_ignoring_case(std::string_view s, std::string_view word) {
  if (word.size() > s.size()) return false;
  for (size_t i = 0; i + word.size() <= s.size(); ++i) {
    size_t j = 0;
    while (j < word.size() && std::tolower(static_cast<unsigned char>(s[i + j])) ==
                                  std::tolower(static_cast<unsigned char>(word[j])))
      ++j;
    if (j == word.size()) return true;
  }
  return false;
}

// One field as the reader takes it.
struct Read {
  size_t line = 0;
  size_t start = 0, end = 0;
  bool ends_line = true;  // no comma followed it
};

// The reader's walk over the fields, without reading any value.
class Walk {
 public:
  explicit Walk(std::string_view t) : t_(t) {
    if (t_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
  }
  bool eof() const { return pos_ >= t_.size(); }

  // The next field as a text: up to a comma or the line end, blanks around
  // it left out.
  Read text() {
    skip_blanks();
    Read r{line_, pos_, pos_, true};
    while (pos_ < t_.size() && t_[pos_] != ',' && !field_line_end(t_[pos_])) ++pos_;
    r.end = pos_;
    while (r.end > r.start && field_blank(t_[r.end - 1])) --r.end;
    separator(r);
    return r;
  }

  // The next field as a number: an optional minus sign and digits that end
  // at a comma, a blank or the line end; nothing (and nothing read) when
  // the field does not start with one.
  std::optional<Read> number() {
    size_t p = pos_;
    while (p < t_.size() && field_blank(t_[p])) ++p;
    const size_t start = p;
    if (p < t_.size() && t_[p] == '-') ++p;
    const size_t digits = p;
    while (p < t_.size() && t_[p] >= '0' && t_[p] <= '9') ++p;
    if (p == digits) return std::nullopt;
    if (p < t_.size() && t_[p] != ',' && !field_blank(t_[p]) && !field_line_end(t_[p]))
      return std::nullopt;
    Read r{line_, start, p, true};
    pos_ = p;
    // Blanks after a number belong to the separator that follows it; what
    // else follows is the next value, on the same line.
    skip_blanks();
    if (pos_ < t_.size() && t_[pos_] != ',' && !field_line_end(t_[pos_])) {
      r.ends_line = false;
      return r;
    }
    separator(r);
    return r;
  }

 private:
  void skip_blanks() {
    while (pos_ < t_.size() && field_blank(t_[pos_])) ++pos_;
  }
  void separator(Read& r) {
    if (pos_ >= t_.size()) return;
    if (t_[pos_] == ',') {
      ++pos_;
      r.ends_line = false;
      return;
    }
    if (t_[pos_] == '\r' && pos_ + 1 < t_.size() && t_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }

  std::string_view t_;
  size_t pos_ = 0;
  size_t line_ = 0;
};

const DescriptionKey* key_in(std::span<const DescriptionKey> keys, std::string_view field) {
  for (const DescriptionKey& k : keys) {
    if (holds_key(k, field)) return &k;
  }
  return nullptr;
}

bool is_label(std::string_view f) {
  return f.find('[') != std::string_view::npos && f.find(']') != std::string_view::npos &&
         !f.starts_with('-');
}

}  // namespace

std::vector<Token> description_tokens(std::string_view text, bool line_description) {
  std::vector<Token> out;
  Walk w(text);
  auto add = [&](const Read& r, TokenKind k) {
    if (r.end > r.start) out.push_back({r.line, r.start, r.end, k, false});
  };
  auto field = [&](const Read& r) { return text.substr(r.start, r.end - r.start); };
  // Everything before the field that holds "[generale]" is passed over.
  bool line_start = true;
  while (!w.eof()) {
    const Read r = w.text();
    line_start = r.ends_line;
    if (contains_ignoring_case(field(r), line_section_labels[0])) {
      add(r, TokenKind::label);
      break;
    }
    add(r, TokenKind::comment);
  }
  bool general = true;  // in the line description's general section
  int passed = 0;       // fields with a hyphen passed over in a row
  while (!w.eof()) {
    const Read r = w.text();
    const std::string_view f = field(r);
    const bool opens_line = line_start;
    line_start = r.ends_line;
    // Where a key is expected, a field with a hyphen is passed over (ten in
    // a row in the line's general section, two elsewhere).
    const int limit = line_description && general ? 10 : 2;
    if (f.find('-') != std::string_view::npos && passed < limit) {
      ++passed;
      add(r, TokenKind::comment);
      continue;
    }
    passed = 0;
    const std::span<const DescriptionKey> keys =
        !line_description ? std::span<const DescriptionKey>(train_keys)
        : general         ? std::span<const DescriptionKey>(line_general_keys)
                          : std::span<const DescriptionKey>(line_element_keys);
    if (const DescriptionKey* k = key_in(keys, f)) {
      out.push_back({r.line, r.start, r.end, TokenKind::key, false});
      const size_t key_token = out.size() - 1;
      bool ends = r.ends_line;
      int read = 0;
      for (; read < k->values && !ends; ++read) {
        if (const std::optional<Read> n = w.number()) {
          add(*n, TokenKind::number);
          ends = n->ends_line;
        } else {
          const Read t = w.text();
          add(t, TokenKind::text);
          ends = t.ends_line;
        }
      }
      line_start = ends;
      out[key_token].entry_key = opens_line && read == k->values && ends;
      continue;
    }
    if (is_label(f)) {
      add(r, TokenKind::label);
      general = false;
    }
  }
  return out;
}

json semantic_tokens(std::string_view text, const std::vector<Token>& tokens, PositionEncoding e) {
  const std::vector<size_t> starts = line_starts(text);
  json data = json::array();
  size_t line = 0, column = 0;
  for (const Token& t : tokens) {
    const size_t from = starts[t.line];
    const size_t c = units(text.substr(from, t.start - from), e);
    data.push_back(t.line - line);
    data.push_back(t.line == line ? c - column : c);
    data.push_back(units(text.substr(t.start, t.end - t.start), e));
    data.push_back(static_cast<int>(t.kind));
    data.push_back(0);
    line = t.line;
    column = c;
  }
  return {{"data", std::move(data)}};
}

json folding_ranges(std::string_view text, const std::vector<Token>& tokens) {
  const std::vector<size_t> starts = line_starts(text);
  auto blank = [&](size_t l) {
    const size_t end = l + 1 < starts.size() ? starts[l + 1] : text.size();
    for (size_t i = starts[l]; i < end; ++i) {
      if (!field_blank(text[i]) && !field_line_end(text[i])) return false;
    }
    return true;
  };
  std::vector<size_t> labels;
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::label && (labels.empty() || labels.back() != t.line))
      labels.push_back(t.line);
  }
  json out = json::array();
  for (size_t i = 0; i < labels.size(); ++i) {
    size_t last = i + 1 < labels.size() ? labels[i + 1] - 1 : starts.size() - 1;
    while (last > labels[i] && blank(last)) --last;
    if (last > labels[i])
      out.push_back({{"startLine", labels[i]}, {"endLine", last}, {"kind", "region"}});
  }
  return out;
}

}  // namespace sc::lsp
