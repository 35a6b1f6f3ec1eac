#include "compiler/fix_it.h"

#include <algorithm>
#include <optional>

namespace sc {
namespace {

bool line_end_byte(char c) { return c == '\r' || c == '\n'; }

// The offsets where the lines of a description start, as the compile
// counts them: line 1 after a UTF-8 byte-order mark, a line after each CR
// LF, LF or CR alone (none after the last line end).
std::vector<size_t> line_starts(std::string_view t) {
  std::vector<size_t> starts;
  size_t i = t.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  starts.push_back(i);
  for (; i < t.size(); ++i) {
    if (!line_end_byte(t[i])) continue;
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    if (i + 1 < t.size()) starts.push_back(i + 1);
  }
  return starts;
}

// The offset of `line`:`column`, or nothing when it lies outside the text
// or past the end of its line (its line end is a valid place only as
// column 1 of the line after it).
std::optional<size_t> offset_of(std::string_view t, const std::vector<size_t>& starts, int line,
                                int column) {
  if (line < 1 || column < 1) return std::nullopt;
  const size_t l = static_cast<size_t>(line);
  if (l == starts.size() + 1) {
    // The start of a line after the last: only after a final line end.
    if (column == 1 && !t.empty() && line_end_byte(t.back())) return t.size();
    return std::nullopt;
  }
  if (l > starts.size()) return std::nullopt;
  size_t end = starts[l - 1];
  while (end < t.size() && !line_end_byte(t[end])) ++end;
  const size_t at = starts[l - 1] + static_cast<size_t>(column - 1);
  if (at > end) return std::nullopt;
  return at;
}

}  // namespace

std::vector<SuggestedFix> fixes_for(const FaultLog& log, const std::string& file, bool safe_only) {
  std::vector<SuggestedFix> v;
  for (const Fault& f : log.in_order()) {
    for (const FixIt& x : f.fixes) {
      if (safe_only && !x.safe) continue;
      const bool here =
          !x.edits.empty() && std::all_of(x.edits.begin(), x.edits.end(),
                                          [&](const TextEdit& e) { return e.file == file; });
      if (here) v.push_back({f.where ? f.where->line : 0, x});
    }
  }
  return v;
}

FixedText apply_fixes(std::string_view content, const std::vector<SuggestedFix>& fixes) {
  const std::vector<size_t> starts = line_starts(content);
  FixedText r;
  std::vector<FixedText::Change>& taken = r.changes;
  const auto clashes = [&](const FixedText::Change& c) {
    for (const FixedText::Change& t : taken) {
      if (c.start == c.end && t.start == t.end) {
        if (c.start == t.start) return true;
      } else if (c.start < t.end && t.start < c.end) {
        return true;
      } else if ((c.start == c.end && c.start > t.start && c.start < t.end) ||
                 (t.start == t.end && t.start > c.start && t.start < c.end)) {
        return true;
      }
    }
    return false;
  };
  for (const SuggestedFix& s : fixes) {
    std::vector<FixedText::Change> mine;
    bool fits = true;
    for (const TextEdit& e : s.fix.edits) {
      const auto a = offset_of(content, starts, e.line, e.column);
      const auto b = offset_of(content, starts, e.end_line, e.end_column);
      if (!a || !b || *b < *a) {
        fits = false;
        break;
      }
      FixedText::Change c{*a, *b, e.replacement};
      if (clashes(c)) {
        fits = false;
        break;
      }
      for (const FixedText::Change& m : mine) fits = fits && !(c.start < m.end && m.start < c.end);
      mine.push_back(std::move(c));
    }
    if (!fits) {
      r.left_out.push_back(s);
      continue;
    }
    for (FixedText::Change& c : mine) taken.push_back(std::move(c));
    r.applied.push_back(s);
  }
  std::sort(taken.begin(), taken.end(), [](const FixedText::Change& x, const FixedText::Change& y) {
    return x.start != y.start ? x.start < y.start : x.end < y.end;
  });
  size_t at = 0;
  for (const FixedText::Change& c : taken) {
    r.content.append(content.substr(at, c.start - at));
    r.content += c.replacement;
    at = c.end;
  }
  r.content.append(content.substr(at));
  return r;
}

namespace {

// The text split into lines at LF, each with its line end.
std::vector<std::string_view> lines_of(std::string_view t) {
  std::vector<std::string_view> v;
  for (size_t i = 0; i < t.size();) {
    const size_t n = t.find('\n', i);
    const size_t end = n == std::string_view::npos ? t.size() : n + 1;
    v.push_back(t.substr(i, end - i));
    i = end;
  }
  return v;
}

// A run of whole lines of the old text replaced by new lines.
struct Block {
  size_t first = 0;  // index of its first old line
  std::vector<std::string_view> old_lines;
  std::vector<std::string> new_lines;
};

void put_line(std::string& out, char sign, std::string_view line) {
  out += sign;
  out.append(line);
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

// The name in a diff header: as it stands, or quoted as git quotes it when
// it holds a character patch would misread.
std::string header_name(const std::string& prefix, const std::string& name) {
  const std::string n = prefix + name;
  const bool plain = std::all_of(n.begin(), n.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
  });
  if (plain) return n + "\t";
  std::string q = "\"";
  for (const char c : n) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (u < 0x20 || u >= 0x7F) {
      const char digits[] = {'\\', static_cast<char>('0' + (u >> 6)),
                             static_cast<char>('0' + ((u >> 3) & 7)),
                             static_cast<char>('0' + (u & 7))};
      q.append(digits, 4);
    } else {
      q += c;
    }
  }
  return q + "\"";
}

}  // namespace

std::string unified_diff(const std::string& name, std::string_view before, const FixedText& fixed) {
  const std::vector<std::string_view> old_lines = lines_of(before);
  std::vector<size_t> begins;  // offset of each old line
  for (size_t i = 0, at = 0; i < old_lines.size(); at += old_lines[i].size(), ++i)
    begins.push_back(at);
  const auto line_at = [&](size_t offset) {  // the old line holding `offset`
    return static_cast<size_t>(std::upper_bound(begins.begin(), begins.end(), offset) -
                               begins.begin()) -
           1;
  };

  // Each change widened to the whole lines it touches; changes within the
  // lines of the one before make one block with it.
  const auto line_begin = [&](size_t l) { return l < begins.size() ? begins[l] : before.size(); };
  std::vector<Block> blocks;
  for (size_t i = 0; i < fixed.changes.size();) {
    const size_t from = fixed.changes[i].start;
    size_t first = from < before.size() ? line_at(from) : old_lines.size();
    if (from >= before.size() && !old_lines.empty() && old_lines.back().back() != '\n')
      first = old_lines.size() - 1;
    size_t last = first;  // one past the last old line of the block
    std::string text;
    size_t at = line_begin(first);
    do {
      const FixedText::Change& c = fixed.changes[i];
      text.append(before.substr(at, c.start - at));
      text += c.replacement;
      at = c.end;
      // Up to the line holding the change's end; a change that ends where
      // a line starts (and is more than an insertion) ends before it.
      size_t end_line = old_lines.size();
      if (c.end < before.size()) {
        const size_t l = line_at(c.end);
        end_line = begins[l] == c.end && c.end > c.start ? l : l + 1;
      }
      last = std::max(last, end_line);
      ++i;
    } while (i < fixed.changes.size() && fixed.changes[i].start < line_begin(last));
    const size_t end = line_begin(last);
    if (at < end) text.append(before.substr(at, end - at));
    Block b;
    b.first = first;
    for (size_t l = first; l < last; ++l) b.old_lines.push_back(old_lines[l]);
    for (std::string_view l : lines_of(text)) b.new_lines.emplace_back(l);
    // Lines alike at either end are context, not change.
    while (!b.old_lines.empty() && !b.new_lines.empty() &&
           b.old_lines.front() == b.new_lines.front()) {
      b.old_lines.erase(b.old_lines.begin());
      b.new_lines.erase(b.new_lines.begin());
      ++b.first;
    }
    while (!b.old_lines.empty() && !b.new_lines.empty() &&
           b.old_lines.back() == b.new_lines.back()) {
      b.old_lines.pop_back();
      b.new_lines.pop_back();
    }
    if (!b.old_lines.empty() || !b.new_lines.empty()) blocks.push_back(std::move(b));
  }
  if (blocks.empty()) return "";

  constexpr size_t context = 3;
  std::string out = "--- " + header_name("a/", name) + "\n+++ " + header_name("b/", name) + "\n";
  long delta = 0;  // lines the hunks before add
  for (size_t i = 0; i < blocks.size();) {
    // Blocks whose context lines meet make one hunk.
    size_t j = i + 1;
    while (j < blocks.size() &&
           blocks[j].first <= blocks[j - 1].first + blocks[j - 1].old_lines.size() + 2 * context)
      ++j;
    const size_t start = blocks[i].first > context ? blocks[i].first - context : 0;
    const Block& tail = blocks[j - 1];
    const size_t stop = std::min(old_lines.size(), tail.first + tail.old_lines.size() + context);
    std::string body;
    size_t old_count = 0, new_count = 0;
    size_t l = start;
    for (size_t k = i; k < j; ++k) {
      for (; l < blocks[k].first; ++l, ++old_count, ++new_count) put_line(body, ' ', old_lines[l]);
      for (std::string_view o : blocks[k].old_lines) put_line(body, '-', o), ++old_count, ++l;
      for (const std::string& n : blocks[k].new_lines) put_line(body, '+', n), ++new_count;
    }
    for (; l < stop; ++l, ++old_count, ++new_count) put_line(body, ' ', old_lines[l]);
    // A hunk's start is the line before it when it holds no line.
    const auto range = [](size_t from, size_t n) {
      return std::to_string(n == 0 ? from : from + 1) + "," + std::to_string(n);
    };
    out += "@@ -" + range(start, old_count) + " +" +
           range(static_cast<size_t>(static_cast<long>(start) + delta), new_count) + " @@\n";
    out += body;
    delta += static_cast<long>(new_count) - static_cast<long>(old_count);
    i = j;
  }
  return out;
}

}  // namespace sc
