#include "lsp/view_follow.h"

#include "lsp/assist.h"
#include "lsp/text.h"

namespace sc::lsp {

std::optional<ShowInView> entry_on_line(std::string_view text, size_t line, bool line_description) {
  const std::vector<size_t> starts = line_starts(text);
  if (line >= starts.size()) return std::nullopt;
  const size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
  const std::optional<PositionedEntry> p =
      positioned_entry(text.substr(starts[line], end - starts[line]), line_description);
  if (!p) return std::nullopt;
  return ShowInView{p->metres, p->cella};
}

bool ViewLinks::show(const std::string& line_description, const ShowInView& m) {
  const std::string socket = view_socket(line_description);
  if (socket.empty()) return false;
  auto& link = links_[socket];
  if (!link || !link->open()) {
    const int fd = platform::connect_to(socket);
    if (fd < 0) {
      links_.erase(socket);
      return false;
    }
    link = std::make_unique<platform::LineChannel>(fd);
  }
  if (link->send_line(line_of(m))) return true;
  links_.erase(socket);
  return false;
}

std::vector<int> ViewLinks::fds() const {
  std::vector<int> out;
  for (const auto& [socket, link] : links_) out.push_back(link->fd());
  return out;
}

std::vector<OpenInEditor> ViewLinks::read(int fd) {
  std::vector<OpenInEditor> out;
  for (auto it = links_.begin(); it != links_.end(); ++it) {
    if (it->second->fd() != fd) continue;
    for (const std::string& line : it->second->read_lines()) {
      if (std::optional<OpenInEditor> e = open_in_editor(line)) out.push_back(std::move(*e));
    }
    if (!it->second->open()) links_.erase(it);
    break;
  }
  return out;
}

}  // namespace sc::lsp
