#include "cli/key_docs.h"

#include "compiler/text_1252.h"

namespace sc {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view KeyDocs::heading(std::string_view name) const {
  const std::string_view md = format_md_;
  const std::string lower = lowercase_1252(name);
  std::string_view best;
  size_t at = 0;
  while ((at = md.find("\n### ", at)) != std::string_view::npos) {
    at += 5;
    const size_t end = md.find('\n', at);
    const std::string_view h = md.substr(at, end == std::string_view::npos ? md.npos : end - at);
    if (lower.starts_with(lowercase_1252(h)) && h.size() > best.size()) best = h;
  }
  return best;
}

std::string_view KeyDocs::section(std::string_view name) const {
  const std::string_view md = format_md_;
  const std::string_view h = heading(name);
  if (h.empty()) return {};
  const size_t start = static_cast<size_t>(h.data() - md.data()) + h.size();
  size_t end = md.find("\n#", start);
  if (end == std::string_view::npos) end = md.size();
  return trimmed(md.substr(start, end - start));
}

std::string_view KeyDocs::part(std::string_view name) const {
  const std::string_view md = format_md_;
  const std::string_view h = heading(name);
  if (h.empty()) return {};
  const size_t at = md.rfind("\n## ", static_cast<size_t>(h.data() - md.data()));
  if (at == std::string_view::npos) return {};
  const size_t end = md.find('\n', at + 4);
  return md.substr(at + 4, end == std::string_view::npos ? md.npos : end - at - 4);
}

std::string KeyDocs::of(std::string_view name, int values, bool positioned) const {
  const std::string_view s = section(name);
  if (!s.empty()) return std::string(s);
  std::string out = "`" + std::string(name) + "`: " + std::to_string(values) +
                    (values == 1 ? " value" : " values");
  if (positioned) out += ", the first a position along the line in metres";
  return out + ".";
}

std::string KeyDocs::form(std::string_view name) const {
  const std::string_view s = section(name);
  const size_t open = s.find('`');
  if (open == std::string_view::npos || s.substr(open).starts_with("```")) return "";
  const size_t close = s.find('`', open + 1);
  if (close == std::string_view::npos) return "";
  return std::string(s.substr(open + 1, close - open - 1));
}

}  // namespace sc
