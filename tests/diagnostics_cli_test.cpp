// Diagnostics as authors, editors and CI see them: the built program run on
// edits of the exported scenario.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/support/sarif_check.h"
#include "tests/support/test_dir.h"

namespace {

using namespace sc::test;
using namespace sc::test::file_scenario;
using Outcome = ProgramOutcome;

// The anchors of the headings of the Markdown file at `path`, as a
// renderer of Markdown makes them: lower case, blanks as "-", other
// punctuation but "-" and "_" dropped.
std::set<std::string> heading_anchors(const std::string& path) {
  std::set<std::string> anchors;
  std::istringstream in(read_bytes(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) continue;
    std::string a;
    for (const char c : line.substr(line.find(' ') + 1)) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
        a += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      } else if (c == ' ') {
        a += '-';
      }
    }
    anchors.insert(a);
  }
  return anchors;
}

// The program run with the descriptor `full` (1 or 2) on /dev/full, a
// device that refuses every write; the other one is captured.
ProgramOutcome with_full(const std::string& cwd, const std::vector<std::string>& args, int full) {
  TempDir captured;
  const std::string path = captured / "captured";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(120);
    const int device = ::open("/dev/full", O_WRONLY);
    const int other = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (device < 0 || other < 0 || ::dup2(device, full) < 0 || ::dup2(other, 3 - full) < 0)
      ::_exit(121);
    std::vector<char*> argv{const_cast<char*>("scenario-compiler")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(SC_PROGRAM, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramOutcome r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  (full == 1 ? r.err : r.out) = read_bytes(path);
  return r;
}

class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    const Outcome e = run_program(dir.path(), {"export"});
    ASSERT_EQ(e.status, 0) << e.err;
  }
  void change(const std::string& file, const std::string& from, const std::string& a) {
    std::string t = read_bytes(dir / file);
    ASSERT_NO_FATAL_FAILURE(replace(t, from, a));
    write(dir / file, t);
  }
  Outcome run(const std::string& command, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{command, linea_txt, treno_txt};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_program(dir.path(), args);
  }
  TempDir dir;
};

TEST_F(Diagnostics, WarningsLeaveTheStatusAloneUnlessStrict) {
  change(treno_txt, "velocita,    1500,   250", "velocia,    1500,   250");
  for (const std::string command : {"compile", "check"}) {
    SCOPED_TRACE(command);
    const Outcome e = run(command);
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.err,
              treno_txt +
                  ":10:1: warning: unknown key \"velocia\": the entry is skipped; did you mean "
                  "`velocita`? [W1]\n"
                  "velocia,    1500,   250\n"
                  "^~~~~~~\n"
                  "velocita,    1500,   250\n"
                  "fix: replace `velocia` with `velocita`\n"
                  "scenario-compiler: 1 warning: 1 entry skipped\n");
    const Outcome s = run(command, {"--strict"});
    EXPECT_EQ(s.status, 1) << s.err;
    EXPECT_NE(s.err.find("--strict makes them faults"), std::string::npos) << s.err;
  }
  // --strict on a clean scenario changes nothing.
  change(treno_txt, "velocia,    1500,   250", "velocita,    1500,   250");
  const Outcome clean = run("check", {"--strict"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
}

TEST_F(Diagnostics, TrainNumberThatDiffersFromTheFileNameIsAWarning) {
  const Outcome e = run("compile", {"--train", "410"});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(
      e.err.substr(0, e.err.find('\n')),
      treno_txt +
          ": warning: --train 410 differs from the train number 409 of the file name; the compiled "
          "files are named after 410 [W12]");
  EXPECT_TRUE(std::filesystem::exists(dir / "Corvale_Pravena AV_410.dat"));
  EXPECT_EQ(run("check", {"--train", "409"}).err, "");  // the same number: nothing to say
}

TEST_F(Diagnostics, JsonAndSarifOnStandardErrorParseBack) {
  // A fault that ends the parse, one found after it, and a warning.
  change(treno_txt, "segnale,    7500,", "segnale,    3500,");
  change(treno_txt, "segnale,   12000,", "segnale,    9500,");
  change(treno_txt, "sabbia,    300", "sabbia,    300,  20");
  const Outcome j = run("check", {"--diagnostics-format", "json"});
  EXPECT_EQ(j.status, 1);
  EXPECT_EQ(j.out, "");
  const nlohmann::json a = nlohmann::json::parse(j.err);  // nothing else on standard error
  ASSERT_EQ(a.size(), 3u) << j.err;
  EXPECT_EQ(a[0]["code"], "W2");
  EXPECT_EQ(a[0]["line"], 4);
  EXPECT_EQ(a[1]["code"], "E16");
  EXPECT_EQ(a[1]["file"], treno_txt);
  EXPECT_EQ(a[1]["line"], 18);
  EXPECT_EQ(a[1]["column"], 13);
  EXPECT_EQ(a[1]["end_column"], 17);
  EXPECT_EQ(a[1]["severity"], "error");
  EXPECT_EQ(a[1]["after_first_fault"], false);
  EXPECT_EQ(a[2]["code"], "E16");
  EXPECT_EQ(a[2]["line"], 20);
  EXPECT_EQ(a[2]["after_first_fault"], true);

  const Outcome s = run("compile", {"--diagnostics-format", "sarif"});
  EXPECT_EQ(s.status, 1);
  const nlohmann::json r = nlohmann::json::parse(s.err);
  EXPECT_EQ(r["version"], "2.1.0");
  ASSERT_EQ(r["runs"][0]["results"].size(), 3u);
  EXPECT_EQ(r["runs"][0]["results"][1]["ruleId"], "E16");
  EXPECT_EQ(r["runs"][0]["results"][1]["level"], "error");
  EXPECT_EQ(r["runs"][0]["results"][1]["locations"][0]["physicalLocation"]["region"]["startLine"],
            18);
  EXPECT_EQ(sarif_problems(r), std::vector<std::string>{});
  EXPECT_EQ(
      r["runs"][0]["results"][1]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"],
      "Corvale_Pravena%20AV_409-.txt");
  EXPECT_EQ(a[1]["column_unit"], "bytes");
  // The help of every rule is a heading of the format reference, the
  // reference an absolute file: URI of a file that is there.
  const std::string reference = r["runs"][0]["tool"]["driver"]["informationUri"];
  ASSERT_TRUE(reference.starts_with("file:///")) << reference;
  EXPECT_TRUE(std::filesystem::is_regular_file(reference.substr(7))) << reference;
  const std::set<std::string> headings = heading_anchors(reference.substr(7));
  for (const auto& rule : r["runs"][0]["tool"]["driver"]["rules"]) {
    const std::string help = rule["helpUri"];
    ASSERT_EQ(help.substr(0, help.find('#')), reference);
    EXPECT_TRUE(headings.count(help.substr(help.find('#') + 1))) << help;
  }
}

// With json or sarif, standard error holds one document whatever ends the
// run: a description that cannot be read (as the compile's E101 and E25), a
// refused command line or identity, an output that cannot be written (as
// codes of the program's own, P1 ...).
TEST_F(Diagnostics, MachineFormatsCarryEveryMessageWithACode) {
  write(dir / "a.txt", read_bytes(dir / linea_txt));
  write(dir / "b.txt", read_bytes(dir / treno_txt));
  write(dir / "S_linea.dat", read_bytes(dir / linea_txt));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string code;
    std::string file;  // "" when the message names none
  };
  const std::vector<Case> cases{
      {{"check", "missing line.txt", treno_txt}, 2, "E101", "missing line.txt"},
      {{"compile", linea_txt, "missing train.txt"}, 2, "E25", "missing train.txt"},
      {{"check", linea_txt, "."}, 2, "E25", "."},
      {{"check", linea_txt, treno_txt, "--color", "sometimes"}, 2, "P1", ""},
      {{"check", "--no-such-option", linea_txt, treno_txt}, 2, "P1", ""},
      {{"compile", linea_txt, treno_txt, "--out", ""}, 2, "P1", ""},
      {{"check", "a.txt", "b.txt"}, 2, "P2", ""},
      {{"compile", "S_linea.dat", treno_txt, "--name", "S"}, 2, "P3", "S_linea.dat"},
      {{"compile", linea_txt, treno_txt, "--out", treno_txt}, 4, "P4", treno_txt},
  };
  for (const Case& c : cases) {
    for (const std::string format : {"json", "sarif"}) {
      std::vector<std::string> args = c.args;
      // Before the command's arguments or after them, joined or not.
      if (format == "json") {
        args.insert(args.begin() + 1, "--diagnostics-format=json");
      } else {
        args.insert(args.end(), {"--diagnostics-format", "sarif"});
      }
      SCOPED_TRACE(format + ": " + c.args[0] + " " + c.args[1]);
      const Outcome e = run_program(dir.path(), args);
      EXPECT_EQ(e.status, c.status) << e.err;
      EXPECT_EQ(e.out, "");
      const nlohmann::json j = nlohmann::json::parse(e.err);  // nothing else on standard error
      if (format == "json") {
        ASSERT_EQ(j.size(), 1u) << e.err;
        EXPECT_EQ(j[0]["code"], c.code);
        EXPECT_EQ(j[0]["severity"], "error");
        EXPECT_FALSE(j[0]["message"].get<std::string>().empty());
        if (c.file.empty()) {
          EXPECT_TRUE(j[0]["file"].is_null());
        } else {
          EXPECT_EQ(j[0]["file"], c.file);
        }
      } else {
        EXPECT_EQ(sarif_problems(j), std::vector<std::string>{});
        const nlohmann::json& r = j["runs"][0]["results"];
        ASSERT_EQ(r.size(), 1u) << e.err;
        EXPECT_EQ(r[0]["ruleId"], c.code);
        EXPECT_EQ(r[0].contains("locations"), !c.file.empty());
      }
    }
  }
  // A command line without either format asked stays text.
  const Outcome text = run_program(dir.path(), {"check", "--no-such-option"});
  EXPECT_EQ(text.status, 2);
  EXPECT_TRUE(text.err.starts_with("scenario-compiler: ")) << text.err;
}

// Standard error or output that cannot be written: status 4, and nothing
// written after the document.
TEST_F(Diagnostics, MachineFormatsThatCannotBeWrittenEndWithStatus4) {
  change(treno_txt, "sabbia,    300", "sabbia,    300,  20");  // a warning
  for (const std::string format : {"json", "sarif"}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(
        with_full(dir.path(), {"check", linea_txt, treno_txt, "--diagnostics-format", format}, 2)
            .status,
        4);
    EXPECT_EQ(with_full(dir.path(), {"check", "--bogus", "--diagnostics-format", format}, 2).status,
              4);
    const Outcome out_full =
        with_full(dir.path(), {"compile", linea_txt, treno_txt, "--diagnostics-format", format}, 1);
    EXPECT_EQ(out_full.status, 4);
    const nlohmann::json j = nlohmann::json::parse(out_full.err);
    const nlohmann::json& all = format == "json" ? j : j["runs"][0]["results"];
    ASSERT_EQ(all.size(), 2u) << out_full.err;
    EXPECT_EQ(all[1][format == "json" ? "code" : "ruleId"], "P6");
  }
  // Text as it was: the compile's status.
  EXPECT_EQ(with_full(dir.path(), {"check", linea_txt, treno_txt}, 2).status, 0);
}

// SARIF counts columns in characters, JSON and the text in bytes: a UTF-8
// line with an accent and an emoji, a Windows-1252 one with an accent, and
// a long UTF-8 line shown as an excerpt.
TEST_F(Diagnostics, SarifColumnsAreCharactersJsonColumnsBytes) {
  const std::string accent = "\xC3\x88", emoji = "\xF0\x9F\x98\x80";
  const std::string original = read_bytes(dir / treno_txt);
  const auto columns = [&](const std::string& name) {
    std::string t = original;
    EXPECT_NO_FATAL_FAILURE(replace(t, "CORVALE CENTRALE", name));
    write(dir / treno_txt, t);
    const nlohmann::json j =
        nlohmann::json::parse(run("check", {"--diagnostics-format", "json"}).err);
    const nlohmann::json s =
        nlohmann::json::parse(run("check", {"--diagnostics-format", "sarif"}).err);
    EXPECT_EQ(sarif_problems(s), std::vector<std::string>{});
    std::vector<std::array<int, 4>> found;  // JSON column and end, SARIF column and end
    const nlohmann::json& r = s["runs"][0]["results"];
    for (size_t i = 0; i < j.size() && i < r.size(); ++i) {
      if (j[i]["line"] != 12) continue;
      const nlohmann::json& region = r[i]["locations"][0]["physicalLocation"]["region"];
      found.push_back({j[i]["column"].get<int>(), j[i]["end_column"].get<int>(),
                       region["startColumn"].get<int>(), region["endColumn"].get<int>()});
    }
    return found;
  };
  using Columns = std::vector<std::array<int, 4>>;
  // UTF-8: the accent takes 2 bytes, each emoji 4 (each emoji has no
  // Windows-1252 code: E26 at it).
  EXPECT_EQ(columns("CORVAL" + accent + " " + emoji + " " + emoji),
            (Columns{{79, 81, 79, 80}, {82, 86, 81, 82}, {87, 91, 83, 84}}));
  // Windows-1252: a byte a character; the comma cuts the name (W9).
  EXPECT_EQ(columns("X\xC8Y, Z"), (Columns{{73, 76, 73, 76}}));
  // The same name in UTF-8 ends a byte later in JSON (N1 first, at the accent).
  EXPECT_EQ(columns("X" + accent + "Y, Z"), (Columns{{74, 76, 74, 75}, {73, 77, 73, 76}}));
  // A long line: an excerpt, the characters before it counted all the same.
  std::string long_name;
  for (int i = 0; i < 400; ++i) long_name += accent;
  EXPECT_EQ(columns(long_name + emoji), (Columns{{73, 75, 73, 74}, {873, 877, 473, 474}}));
}

TEST_F(Diagnostics, ReservedSlotAndSwappedArgumentsNameTheirCause) {
  change(treno_txt, "segnale,    3500,", "segnale,       0,");
  const Outcome e = run("check");
  EXPECT_EQ(e.status, 3);
  EXPECT_EQ(
      e.err.substr(0, e.err.find('\n')),
      treno_txt +
          ":17:16: error: Errore n. 1250: cell 1, at the start of the line, already holds a value "
          "from the signal of line 17; that slot is reserved for the compiled files' mark, so "
          "place "
          "the element further along the line. No compiled file written. [E1250]");

  const Outcome s =
      run_program(dir.path(), {"check", treno_txt, linea_txt, "--name", "X", "--train", "1"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find(linea_txt + ": note: this file holds the line description's keys and \"" +
                       treno_txt +
                       "\" the train description's: the LINE and TRAIN arguments look swapped"),
            std::string::npos)
      << s.err;
}

// Standard error of the program run on a terminal (a pseudo-terminal), with
// NO_COLOR set or not.
std::string on_terminal(const std::string& cwd, const std::vector<std::string>& args, bool no_color,
                        const char* term = nullptr) {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(120);
    ::unsetenv("DISPLAY");
    if (no_color)
      ::setenv("NO_COLOR", "1", 1);
    else
      ::unsetenv("NO_COLOR");
    if (term) ::setenv("TERM", term, 1);
    std::vector<char*> argv{const_cast<char*>("scenario-compiler")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(SC_PROGRAM, argv.data());
    ::_exit(127);
  }
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return s;
}

TEST_F(Diagnostics, ColourOnATerminalUnlessNoColorOrNeverAndWhenAlwaysAsked) {
  change(treno_txt, "velocita,    1500,   250", "velocia,    1500,   250");
  const std::vector<std::string> check{"check", linea_txt, treno_txt};
  const auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> a = check;
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  const std::string esc = "\x1b[";
  EXPECT_NE(on_terminal(dir.path(), check, false).find(esc + "1;35mwarning:"), std::string::npos);
  EXPECT_EQ(on_terminal(dir.path(), check, true).find(esc), std::string::npos);
  EXPECT_NE(on_terminal(dir.path(), check, false, "xterm").find(esc), std::string::npos);
  EXPECT_EQ(on_terminal(dir.path(), check, false, "dumb").find(esc), std::string::npos);
  EXPECT_NE(on_terminal(dir.path(), with({"--color", "always"}), false, "dumb").find(esc),
            std::string::npos);
  EXPECT_EQ(on_terminal(dir.path(), with({"--color", "never"}), false).find(esc),
            std::string::npos);
  EXPECT_NE(on_terminal(dir.path(), with({"--color", "always"}), true).find(esc),
            std::string::npos);
  // Not a terminal (a file): none unless asked.
  EXPECT_EQ(run("check").err.find(esc), std::string::npos);
  EXPECT_NE(run("check", {"--color", "always"}).err.find(esc), std::string::npos);
  EXPECT_EQ(run("check", {"--color", "sometimes"}).status, 2);
}

// Text shows the first diagnostics and counts the rest; the summary and
// the machine formats count and carry every one.
TEST_F(Diagnostics, TextShowsTheFirstDiagnosticsAndCountsTheRest) {
  std::string extra;
  for (int i = 0; i < 205; ++i) extra += "velocia" + std::to_string(i) + ", 1500, 250\r\n";
  change(treno_txt, "velocita,    1500,   250", extra + "velocita,    1500,   250");
  const auto shown = [](const std::string& err) {
    size_t n = 0;
    for (size_t i = err.find("warning: unknown key"); i != std::string::npos;
         i = err.find("warning: unknown key", i + 1))
      ++n;
    return n;
  };
  struct Case {
    std::vector<std::string> options;
    size_t shown;
    std::string more;  // the count of those not shown, or "" when all are shown
  };
  const std::vector<Case> cases{
      {{},
       200,
       "scenario-compiler: 5 more diagnostics not shown; --max-diagnostics 0 shows them "
       "all\n"},
      {{"--max-diagnostics", "0"}, 205, ""},
      {{"--max-diagnostics", "204"},
       204,
       "scenario-compiler: 1 more diagnostic not shown; --max-diagnostics 0 shows them all\n"},
      {{"--max-diagnostics", "205"}, 205, ""},
  };
  for (const std::string command : {"compile", "check"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(command + " " + (c.options.empty() ? "" : c.options[1]));
      const Outcome e = run(command, c.options);
      EXPECT_EQ(e.status, 0);
      EXPECT_EQ(shown(e.err), c.shown);
      const std::string summary = "scenario-compiler: 205 warnings: 205 entries skipped\n";
      ASSERT_GE(e.err.size(), summary.size());
      EXPECT_EQ(e.err.substr(e.err.size() - summary.size()), summary);
      EXPECT_EQ(e.err.find(" not shown") != std::string::npos, !c.more.empty());
      if (!c.more.empty()) {
        EXPECT_EQ(e.err.substr(e.err.size() - summary.size() - c.more.size(), c.more.size()),
                  c.more);
      }
    }
    for (const std::string format : {"json", "sarif"}) {
      const Outcome m = run(command, {"--diagnostics-format", format, "--max-diagnostics", "1"});
      EXPECT_EQ(m.status, 0);
      const nlohmann::json j = nlohmann::json::parse(m.err);
      EXPECT_EQ((format == "json" ? j : j["runs"][0]["results"]).size(), 205u) << format;
    }
  }
}

}  // namespace
