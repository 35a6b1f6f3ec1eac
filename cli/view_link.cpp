#include "cli/view_link.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/local_socket.h"

namespace sc {
namespace {

// FNV-1a: a short fixed-length name for a path of any length.
uint64_t fnv1a(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Whole numbers separated by blanks from the front of `rest`, in order;
// false when one is missing or not a number.
template <typename... T>
bool numbers(std::string_view& rest, T&... out) {
  const auto one = [&](auto& v) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (r.ec != std::errc() || (r.ptr != rest.data() + rest.size() && *r.ptr != ' ')) return false;
    rest.remove_prefix(static_cast<size_t>(r.ptr - rest.data()));
    return true;
  };
  return (one(out) && ...);
}

}  // namespace

std::string view_socket(const std::string& line_description) {
  const std::string folder = platform::socket_folder();
  if (folder.empty()) return "";
  std::error_code ec;
  const std::filesystem::path p =
      std::filesystem::weakly_canonical(std::filesystem::absolute(line_description, ec), ec);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(p.string())));
  return folder + "/scenario-compiler-view-" + hex;
}

std::string line_of(const ShowInView& m) {
  return "show " + std::to_string(m.metres) + " " + std::to_string(m.cella);
}

std::optional<ShowInView> show_in_view(const std::string& line) {
  if (!line.starts_with("show ")) return std::nullopt;
  std::string_view rest(line);
  rest.remove_prefix(5);
  ShowInView m;
  if (!numbers(rest, m.metres, m.cella) || !rest.empty()) return std::nullopt;
  return m;
}

std::string line_of(const OpenInEditor& m) {
  if (m.file.find_first_of("\r\n") != std::string::npos) return "";
  return "open " + std::to_string(m.line) + " " + std::to_string(m.column) + " " +
         std::to_string(m.width) + " " + m.file;
}

std::optional<OpenInEditor> open_in_editor(const std::string& line) {
  if (!line.starts_with("open ")) return std::nullopt;
  std::string_view rest(line);
  rest.remove_prefix(5);
  OpenInEditor m;
  if (!numbers(rest, m.line, m.column, m.width) || rest.size() < 2 || rest.front() != ' ')
    return std::nullopt;
  m.file = std::string(rest.substr(1));
  if (m.line < 1 || m.column < 0 || m.width < 0 || m.file.front() != '/') return std::nullopt;
  return m;
}

}  // namespace sc
