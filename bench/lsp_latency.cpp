// The language server's answers, timed as an editor sees them: from the
// message written to the server's standard input to the answer read from
// its standard output.
//
//   sc-lsp-latency SERVER LINE TRAIN [RUNS]
//
// Starts SERVER (the scenario-compiler-lsp program), opens both
// descriptions, waits for their first diagnostics, then RUNS times
// (default 21): a one-character change to the train description (a blank
// added at the end of its "[generale]" line, then taken away) until the
// diagnostics of both files are read; a hover on the first signal's
// position just after (the first after a change) and again; a completion
// on that line; the semantic tokens and the formatting of the line
// description. Prints each figure's median and its first and third
// quartile in milliseconds, and the server's peak resident memory
// (VmHWM) with both descriptions open.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/message_reader.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Server {
  pid_t pid = -1;
  int in = -1, out = -1;
  sc::lsp::MessageReader reader;

  void send(const json& m) {
    const std::string b = m.dump();
    const std::string framed = "Content-Length: " + std::to_string(b.size()) + "\r\n\r\n" + b;
    size_t done = 0;
    while (done < framed.size()) {
      const ssize_t n = ::write(in, framed.data() + done, framed.size() - done);
      if (n <= 0) throw std::runtime_error("the server does not read");
      done += static_cast<size_t>(n);
    }
  }
  // Reads messages until `last` says one is the last awaited.
  void read_until(const std::function<bool(const json&)>& last) {
    std::vector<char> buf(1 << 16);
    for (;;) {
      sc::lsp::ReadEvent e;
      while (reader.next(e)) {
        if (e.kind == sc::lsp::ReadEvent::Kind::message && last(json::parse(e.text))) return;
      }
      const ssize_t n = ::read(out, buf.data(), buf.size());
      if (n <= 0) throw std::runtime_error("the server closed its output");
      reader.feed(std::string_view(buf.data(), static_cast<size_t>(n)));
    }
  }
};

Server start(const std::string& program) {
  int to[2], from[2];
  if (::pipe(to) != 0 || ::pipe(from) != 0) throw std::runtime_error("pipe");
  Server s;
  s.pid = ::fork();
  if (s.pid == 0) {
    ::dup2(to[0], 0);
    ::dup2(from[1], 1);
    ::close(to[0]), ::close(to[1]), ::close(from[0]), ::close(from[1]);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(to[0]);
  ::close(from[1]);
  s.in = to[1];
  s.out = from[0];
  return s;
}

std::string uri(const std::string& path) { return "file://" + path; }

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// "median [first quartile, third quartile] ms".
std::string figure(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) {
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
  };
  char b[96];
  std::snprintf(b, sizeof b, "%7.2f ms [%.2f, %.2f]", at(0.5), at(0.25), at(0.75));
  return b;
}

long peak_kib(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: sc-lsp-latency SERVER LINE TRAIN [RUNS]\n";
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  const std::string line = argv[2], train = argv[3];
  const int runs = argc == 5 ? std::stoi(argv[4]) : 21;
  const std::string line_text = read_file(line), train_text = read_file(train);
  // The "[generale]" line and the first signal of the train description.
  const auto line_of = [&](const std::string& needle, size_t& column) {
    const size_t at = train_text.find(needle);
    if (at == std::string::npos) throw std::runtime_error("no " + needle + " in " + train);
    const size_t start = train_text.rfind('\n', at) + 1;
    column = at - start;
    return static_cast<size_t>(std::count(train_text.begin(), train_text.begin() + at, '\n'));
  };
  size_t general_column = 0, signal_column = 0;
  const size_t general = line_of("[generale]", general_column);
  const size_t signal = line_of("\nsegnale,", signal_column) + 1;
  const size_t general_end = general_column + 10;
  // The first digit of the signal's position.
  size_t digit_column = 0;
  {
    const size_t start = train_text.find("\nsegnale,") + 1;
    digit_column = train_text.find_first_of("0123456789", start) - start;
  }

  Server s = start(argv[1]);
  try {
    s.send({{"jsonrpc", "2.0"},
            {"id", 1},
            {"method", "initialize"},
            {"params", {{"processId", nullptr}, {"capabilities", json::object()}}}});
    s.read_until([](const json& m) { return m.value("id", 0) == 1; });
    s.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    // Both published after a change: the train's own and the line's.
    int version = 1;
    const auto both_published = [&] {
      bool seen_line = false, seen_train = false;
      s.read_until([&](const json& m) {
        if (m.value("method", "") != "textDocument/publishDiagnostics") return false;
        const std::string u = m["params"]["uri"];
        seen_line = seen_line || u.find("_linea.txt") != std::string::npos;
        seen_train = seen_train || (u.find("_linea.txt") == std::string::npos &&
                                    m["params"].value("version", 0) == version);
        return seen_line && seen_train;
      });
    };
    for (const auto& [path, text] : {std::pair{line, line_text}, std::pair{train, train_text}}) {
      s.send({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params",
               {{"textDocument",
                 {{"uri", uri(path)},
                  {"languageId", "plaintext"},
                  {"version", 1},
                  {"text", text}}}}}});
    }
    both_published();
    const long open_peak = peak_kib(s.pid);

    std::vector<double> change, first_hover, hover, completion, tokens, formatting;
    int id = 10;
    const auto position = [&](size_t l, size_t c) {
      return json{{"textDocument", {{"uri", uri(train)}}},
                  {"position", {{"line", l}, {"character", c}}}};
    };
    const auto timed_request = [&](const std::string& method, const json& params) {
      const int this_id = ++id;
      const auto t0 = Clock::now();
      s.send({{"jsonrpc", "2.0"}, {"id", this_id}, {"method", method}, {"params", params}});
      s.read_until([&](const json& m) { return m.value("id", 0) == this_id; });
      return ms(Clock::now() - t0);
    };
    for (int r = 0; r < runs; ++r) {
      ++version;
      const bool add = version % 2 == 0;
      const json range = {{"start", {{"line", general}, {"character", general_end}}},
                          {"end", {{"line", general}, {"character", general_end + (add ? 0 : 1)}}}};
      const auto t0 = Clock::now();
      s.send({{"jsonrpc", "2.0"},
              {"method", "textDocument/didChange"},
              {"params",
               {{"textDocument", {{"uri", uri(train)}, {"version", version}}},
                {"contentChanges", {{{"range", range}, {"text", add ? " " : ""}}}}}}});
      both_published();
      change.push_back(ms(Clock::now() - t0));
      first_hover.push_back(
          timed_request("textDocument/hover", position(signal, digit_column + 1)));
      hover.push_back(timed_request("textDocument/hover", position(signal, digit_column + 1)));
      completion.push_back(timed_request("textDocument/completion", position(signal, 0)));
      const json line_document = {{"textDocument", {{"uri", uri(line)}}}};
      tokens.push_back(timed_request("textDocument/semanticTokens/full", line_document));
      json options = line_document;
      options["options"] = {{"tabSize", 2}, {"insertSpaces", true}};
      formatting.push_back(timed_request("textDocument/formatting", options));
    }
    const long peak = peak_kib(s.pid);
    s.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
    s.read_until([](const json& m) { return m.value("id", 0) == 2; });
    s.send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    ::close(s.in);
    int status = 0;
    ::waitpid(s.pid, &status, 0);
    std::cout << "runs: " << runs << " (median [first quartile, third quartile])\n"
              << "diagnostics after a one-character change (20 ms debounce included): "
              << figure(change) << "\n"
              << "hover on a position, the first after a change: " << figure(first_hover) << "\n"
              << "hover on a position, again:                     " << figure(hover) << "\n"
              << "completion:                                     " << figure(completion) << "\n"
              << "semantic tokens of the line description:        " << figure(tokens) << "\n"
              << "formatting of the line description:             " << figure(formatting) << "\n"
              << std::fixed << std::setprecision(1)
              << "peak resident memory: " << open_peak / 1024.0 << " MiB with both open, "
              << peak / 1024.0 << " MiB after the runs\n";
    (void)signal_column;
  } catch (const std::exception& e) {
    std::cerr << "sc-lsp-latency: " << e.what() << "\n";
    ::kill(s.pid, SIGKILL);
    ::waitpid(s.pid, nullptr, 0);
    return 1;
  }
  return 0;
}
