// The views that follow the editor: for each scenario whose view is open
// (found by its line description's socket), the cursor's entry goes to the
// view, and the cells picked there come back as entries to show.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/view_link.h"
#include "platform/local_socket.h"

namespace sc::lsp {

// The entry on line `line` (from 0) of a description (a line description
// when `line_description`), when it places something at a position: its
// metres and the cell it stands in.
std::optional<ShowInView> entry_on_line(std::string_view text, size_t line, bool line_description);

class ViewLinks {
 public:
  // Tells the view of the scenario of `line_description`, when one is
  // open, where the cursor rests. False when no view listens.
  bool show(const std::string& line_description, const ShowInView& m);

  // The connections to read from.
  std::vector<int> fds() const;
  // The entries the view on `fd` asks the editor to show (a view that has
  // gone is forgotten).
  std::vector<OpenInEditor> read(int fd);

 private:
  std::map<std::string, std::unique_ptr<platform::LineChannel>> links_;  // by socket
};

}  // namespace sc::lsp
