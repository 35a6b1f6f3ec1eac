// Local stream sockets (Unix domain) carrying lines of text, for two
// programs of one user that find each other by a name in a private folder
// (the view and the language server of one scenario). Every descriptor is
// non-blocking: an event loop polls it, and a peer that does not read
// loses lines rather than stalling the writer.
#pragma once

#include <string>
#include <vector>

namespace sc::platform {

// The folder of this user's sockets: $XDG_RUNTIME_DIR when it is set and
// a directory, otherwise /tmp/scenario-compiler-UID, made if missing and
// used only when it is this user's own and nobody else may enter it. Empty
// when no such folder can be had.
std::string socket_folder();

// A socket listening at `path` (a socket left there by a run that ended is
// replaced; any other file there is not). -1 with errno on failure.
int listen_at(const std::string& path);

// A connection to the socket at `path`; -1 with errno when nobody listens.
int connect_to(const std::string& path);

// A new connection waiting on a listening socket, or -1.
int accept_from(int listening);

// One end of a connection: lines in and out, without their line ends.
class LineChannel {
 public:
  explicit LineChannel(int fd) : fd_(fd) {}
  ~LineChannel();
  LineChannel(const LineChannel&) = delete;
  LineChannel& operator=(const LineChannel&) = delete;

  int fd() const { return fd_; }
  bool open() const { return fd_ >= 0; }

  // Reads what is waiting and returns the whole lines received; a line
  // longer than `max_line` is dropped. Closes the channel when the peer
  // has gone.
  std::vector<std::string> read_lines();
  // Sends one line (a line end is added); false, and the channel closed,
  // when the peer has gone. What the socket cannot take at once waits for
  // the next line; a line that would make that backlog longer than
  // `max_line` is dropped.
  bool send_line(const std::string& line);
  void close();

  static constexpr size_t max_line = 64 * 1024;

 private:
  int fd_ = -1;
  std::string incoming_, outgoing_;
  bool skipping_ = false;  // inside a line too long to keep
};

}  // namespace sc::platform
