// check --fix and check --fix=diff on an author's files: the safe fixes
// applied in place, the file's bytes otherwise kept (Windows-1252, CR LF),
// and the diff applied by patch giving the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/support/test_dir.h"

namespace {

using namespace sc::test;
using namespace sc::test::file_scenario;
using Outcome = ProgramOutcome;

// The station name with an accent of Windows-1252 ("à" is 0xE0), kept
// byte for byte through the fix.
const std::string accented = "SAN PELLEGRIN\xE0";

class CheckFix : public ::testing::Test {
 protected:
  void SetUp() override {
    const Outcome e = run_program(right.path(), {"export"});
    ASSERT_EQ(e.status, 0) << e.err;
    // Written right: a name with an accent, and a remark of the format.
    std::string t = read_bytes(right / treno_txt);
    ASSERT_NO_FATAL_FAILURE(replace(t, "SAN PELLEGRINO", accented));
    ASSERT_NO_FATAL_FAILURE(replace(t, "[vel_limite]\r\n", "- a remark\r\n[vel_limite]\r\n"));
    written_right = t;
    write(right / treno_txt, t);
    // The same with three mistakes a fix mends: a comma missing after a
    // key, a remark with another comment sign, a misspelt key.
    ASSERT_NO_FATAL_FAILURE(replace(t, "aderenza,   0,", "aderenza   0,"));
    ASSERT_NO_FATAL_FAILURE(replace(t, "- a remark", "# a remark"));
    ASSERT_NO_FATAL_FAILURE(replace(t, "velocita,    1500,", "velocia,    1500,"));
    for (const TempDir* d : {&fixed, &patched}) {
      std::filesystem::copy_file(right / linea_txt, *d / linea_txt);
      write(*d / treno_txt, t);
    }
  }
  Outcome run(const TempDir& d, std::vector<std::string> extra) {
    std::vector<std::string> args{"check", linea_txt, treno_txt};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_program(d.path(), args);
  }
  Outcome compile(const TempDir& d) {
    return run_program(d.path(), {"compile", linea_txt, treno_txt, "--out", "out"});
  }
  TempDir right, fixed, patched;
  std::string written_right;
};

TEST_F(CheckFix, SafeFixesAppliedKeepTheFilesBytesAndCompileAsWrittenRight) {
  const Outcome before = run(fixed, {});
  ASSERT_EQ(before.status, 1) << before.err;  // the missing comma is a fault
  for (const char* code : {"[E25]", "[W3]", "[W1]"})
    EXPECT_NE(before.err.find(code), std::string::npos) << code << before.err;

  const Outcome f = run(fixed, {"--fix"});
  EXPECT_EQ(f.status, 1) << f.err;  // the status of the files as they were checked
  EXPECT_EQ(f.out,
            treno_txt + ":7: insert the comma missing after the key\n" +  //
                treno_txt + ":8: make it a remark of this format: a field with a hyphen\n" +
                treno_txt + ":11: replace `velocia` with `velocita`\n" + "fixed " + treno_txt +
                "\n");
  EXPECT_EQ(read_bytes(fixed / treno_txt), written_right);
  EXPECT_EQ(read_bytes(fixed / linea_txt), read_bytes(right / linea_txt));

  const Outcome after = run(fixed, {});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.err, "");
  const Outcome again = run(fixed, {"--fix"});
  EXPECT_EQ(again.out, "no safe fix to apply\n");

  ASSERT_EQ(compile(fixed).status, 0);
  ASSERT_EQ(compile(right).status, 0);
  for (const std::string& f : {linea_dat, sim, dat})
    EXPECT_EQ(read_bytes(fixed / ("out/" + f)), read_bytes(right / ("out/" + f))) << f;
}

TEST_F(CheckFix, DiffWritesNothingAndPatchAppliesIt) {
  const std::string bytes = read_bytes(patched / treno_txt);
  const Outcome d = run(patched, {"--fix=diff"});
  EXPECT_EQ(d.status, 1) << d.err;
  EXPECT_EQ(read_bytes(patched / treno_txt), bytes);
  EXPECT_NE(d.out.find("--- a/" + treno_txt + "\t\n+++ b/" + treno_txt + "\t\n"), std::string::npos)
      << d.out;
  write(patched / "fix.diff", d.out);
  const std::string command =
      "cd '" + patched.path() + "' && patch -s -p1 < fix.diff > patch.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_bytes(patched / "patch.log");
  EXPECT_EQ(read_bytes(patched / treno_txt), written_right);
}

// An unsure fix is shown by the diff, marked, and left alone by --fix.
TEST_F(CheckFix, UnsureFixesOnlyInTheDiff) {
  std::string t = written_right;
  ASSERT_NO_FATAL_FAILURE(replace(t, "aderenza,   0,    100", "aderenza,   0,    300"));
  write(patched / treno_txt, t);
  const Outcome d = run(patched, {"--fix=diff"});
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_NE(d.out.find("# " + treno_txt + ":7: possible fix: write 255"), std::string::npos)
      << d.out;
  EXPECT_NE(d.out.find("\n-aderenza,   0,    300\r\n+aderenza,   0,    255\r\n"), std::string::npos)
      << d.out;
  const Outcome f = run(patched, {"--fix"});
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.out,
            "no safe fix to apply; 1 possible fix left for you to decide (check --fix=diff shows "
            "them)\n");
  EXPECT_EQ(read_bytes(patched / treno_txt), t);
}

}  // namespace
