// How the view and the language server of one scenario find each other,
// and what they say: the view listens on a socket named after its line
// description; the server connects when the editor's cursor rests on an
// entry and tells the view where it stands; a cell picked in the view
// tells the editor which entry put it there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sc {

// The socket of the view of the scenario whose line description is
// `line_description` (any spelling of its path); empty when this user has
// no folder for sockets.
std::string view_socket(const std::string& line_description);

// The editor's cursor rests on an entry at `metres`, standing in `cella`:
// "show METRES CELL".
struct ShowInView {
  int64_t metres = 0;
  int64_t cella = 0;
};
std::string line_of(const ShowInView& m);
std::optional<ShowInView> show_in_view(const std::string& line);

// A cell picked in the view: the entry behind it, to show in the editor.
// Column and width count bytes of the file's line, from 1:
// "open LINE COLUMN WIDTH FILE".
struct OpenInEditor {
  std::string file;  // absolute
  int line = 0;
  int column = 0;
  int width = 0;
};
// Empty for a file name that a line cannot carry (one with a line end).
std::string line_of(const OpenInEditor& m);
std::optional<OpenInEditor> open_in_editor(const std::string& line);

}  // namespace sc
