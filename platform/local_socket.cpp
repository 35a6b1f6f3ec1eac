#include "platform/local_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sc::platform {
namespace {

// The address of `path`; false when the path is too long for one.
bool address_of(const std::string& path, sockaddr_un& a) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof a.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(a.sun_path, path.data(), path.size());
  return true;
}

int new_socket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// A folder that is this user's own and closed to everyone else.
bool private_folder(const std::string& dir) {
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

std::string socket_folder() {
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x != nullptr && *x == '/') {
    struct stat st {};
    if (::stat(x, &st) == 0 && S_ISDIR(st.st_mode)) return x;
  }
  const std::string dir = "/tmp/scenario-compiler-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
  return private_folder(dir) ? dir : "";
}

int listen_at(const std::string& path) {
  sockaddr_un a;
  if (!address_of(path, a)) return -1;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      errno = EEXIST;
      return -1;
    }
    // A socket that still answers belongs to a running program: it keeps
    // its name.
    const int probe = connect_to(path);
    if (probe >= 0) {
      ::close(probe);
      errno = EADDRINUSE;
      return -1;
    }
    ::unlink(path.c_str());
  }
  const int fd = new_socket();
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

int connect_to(const std::string& path) {
  sockaddr_un a;
  if (!address_of(path, a)) return -1;
  const int fd = new_socket();
  if (fd < 0) return -1;
  // A local connection completes at once or fails at once.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

int accept_from(int listening) {
  return ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

LineChannel::~LineChannel() { close(); }

void LineChannel::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  incoming_.clear();
  outgoing_.clear();
  skipping_ = false;
}

std::vector<std::string> LineChannel::read_lines() {
  std::vector<std::string> lines;
  char buf[4096];
  while (fd_ >= 0) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      close();
      break;
    }
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buf[i];
      if (c == '\n') {
        if (!skipping_) lines.push_back(std::move(incoming_));
        incoming_.clear();
        skipping_ = false;
      } else if (!skipping_) {
        incoming_.push_back(c);
        if (incoming_.size() > max_line) {
          incoming_.clear();
          skipping_ = true;
        }
      }
    }
  }
  return lines;
}

bool LineChannel::send_line(const std::string& line) {
  if (fd_ < 0) return false;
  // What an earlier send left half sent goes first; a line that would
  // make the backlog too long is dropped whole.
  if (outgoing_.size() + line.size() + 1 > max_line) return true;
  outgoing_ += line;
  outgoing_ += '\n';
  while (!outgoing_.empty()) {
    const ssize_t n = ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;  // kept for later
    if (n < 0) {
      close();
      return false;
    }
    outgoing_.erase(0, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace sc::platform
