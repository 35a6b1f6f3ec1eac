// Suggested fixes: which mistake gets which edit, whether check --fix may
// apply it alone, and the edits applied to a file's bytes and shown as a
// diff that patch applies.
#include "compiler/fix_it.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "compiler/compile_entry.h"

namespace sc {
namespace {

const std::string line_start = "[generale]\r\nlunghezza percorso,    92000\r\n[pendenze]\r\n";
const std::string train_start = "[generale]\r\n";

CompileResult compile(const std::string& line_body, const std::string& train_body,
                      const std::string& general = "") {
  std::string line = line_start + line_body + "[fine]\r\n";
  line.insert(line.find("[pendenze]"), general);
  return compile_descriptions({{"L_linea.txt", line},
                               {"L_1-.txt", train_start + train_body + "[fine]\r\n"},
                               "L",
                               "1",
                               1,
                               /*read_on=*/true});
}

// The one diagnostic with a fix; fails when there is not exactly one.
std::optional<Fault> with_fix(const FaultLog& log) {
  std::optional<Fault> found;
  for (const Fault& f : log.in_order()) {
    if (f.fixes.empty()) continue;
    EXPECT_FALSE(found) << "a second diagnostic with a fix: " << f.message;
    found = f;
  }
  return found;
}

std::vector<SuggestedFix> all_fixes(const FaultLog& log, const std::string& file, bool safe) {
  return fixes_for(log, file, safe);
}

// Each mistake, the diagnostic that tells it and the fix it suggests: the
// range of the file (line, columns) and what replaces it, and whether it
// is safe. Line numbers count the three lines of the line description's
// start and the one of the train description's.
TEST(FixIts, EachFixableMistakeSuggestsItsEdit) {
  const struct {
    const char* what;
    std::string line_body, train_body;
    std::string code;
    std::string file;
    int line, column, end_line, end_column;
    std::string replacement;
    bool safe;
    std::string general = "";  // lines of the line description's general section
  } cases[] = {
      {"a misspelt key with one close key", "", "velocia,    1500,   250\r\n", "W1", "L_1-.txt", 2,
       1, 2, 8, "velocita", true},
      {"a misspelt key two keys are as close to", "", "", "W1", "L_linea.txt", 3, 1, 3, 10,
       "sfondo uno", false, "sfondo un, 5\r\n"},
      {"a comma missing after the key", "", "aderenza   0,    100\r\nsabbia, 300\r\n", "E25",
       "L_1-.txt", 2, 9, 2, 9, ",", true},
      {"a comma missing after a key whose value is text", "cartello_indicatore 4400, (A)\r\n", "",
       "E25", "L_linea.txt", 4, 20, 4, 20, ",", true},
      {"a remark with another comment sign", "", "# a remark\r\n", "W3", "L_1-.txt", 2, 1, 2, 2,
       "-", true},
      {"a remark after //", "//  a remark\r\n", "", "W3", "L_linea.txt", 4, 1, 4, 3, "-", true},
      {"a foreign comment that holds a key: its line deleted", "",
       "velocita, 0, 100\r\n# velocita, 1500, 120\r\n", "W3", "L_1-.txt", 3, 1, 4, 1, "", false},
      {"values left over: numbers only", "", "sabbia, 300, 20,5\r\n", "W2", "L_1-.txt", 2, 12, 2,
       18, "", true},
      {"values left over with a word among them", "", "sabbia, 300, 20, rosso\r\n", "W2",
       "L_1-.txt", 2, 12, 2, 23, "", false},
      {"a remark after a number, past the blank that ended it", "", "sabbia,    300  # citta\r\n",
       "W2", "L_1-.txt", 2, 15, 2, 24, "", false},
      {"an adhesion past its byte", "", "aderenza, 0, 300\r\n", "W10", "L_1-.txt", 2, 14, 2, 17,
       "255", false},
      {"a negative adhesion", "", "aderenza, 0, -7\r\n", "W10", "L_1-.txt", 2, 14, 2, 16, "0",
       false},
      {"a signal digit past 9", "", "segnale, 3500, 2, 14, 1, 1, 0, 2, 2, 1, 1, 0\r\n", "W10",
       "L_1-.txt", 2, 19, 2, 21, "9", false},
      {"a tunnel kind past its byte", "montagna, 1000, 2000, 300\r\n", "", "W10", "L_linea.txt", 4,
       23, 4, 26, "265", false},
      {"a restriction speed past 16 bits", "", "rallentamento, 15000, 70000, 1000, 0, 0, 0\r\n",
       "W10", "L_1-.txt", 2, 23, 2, 28, "32767", false},
      {"a board's left speed off the steps of 5",
       "indicatori_vmax, 16400, 600, 103, 95, 1, 100, 100, 100, 1\r\n", "", "W10", "L_linea.txt", 4,
       30, 4, 33, "105", false},
      {"a board's right speed past 495",
       "indicatori_vmax, 16400, 600, 100, 95, 1, 100, 600, 100, 1\r\n", "", "W10", "L_linea.txt", 4,
       47, 4, 50, "495", false},
      {"a right stripe count past 9",
       "indicatori_vmax, 16400, 600, 100, 95, 1, 100, 100, 100, 12\r\n", "", "W10", "L_linea.txt",
       4, 57, 4, 59, "9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CompileResult r = compile(c.line_body, c.train_body, c.general);
    const std::optional<Fault> f = with_fix(r.log);
    if (!f || f->fixes.size() != 1 || f->fixes[0].edits.size() != 1) {
      ADD_FAILURE() << "no diagnostic with one fix of one edit";
      continue;
    }
    EXPECT_EQ(diagnostic_code(*f), c.code) << f->message;
    const FixIt& x = f->fixes[0];
    EXPECT_EQ(x.safe, c.safe);
    EXPECT_FALSE(x.description.empty());
    const TextEdit& e = x.edits[0];
    EXPECT_EQ(e.file, c.file);
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.column, c.column);
    EXPECT_EQ(e.end_line, c.end_line);
    EXPECT_EQ(e.end_column, c.end_column);
    EXPECT_EQ(e.replacement, c.replacement);
  }
}

// Neither a key the line names a count in nor a number in a key field
// whose entry reads well is taken for a missing comma.
TEST(FixIts, NumbersThatBelongInTheKeyFieldGetNoComma) {
  const CompileResult r = compile("", "velocita, 0, 100\r\n");
  EXPECT_FALSE(with_fix(r.log));
  const CompileResult count =
      compile_descriptions({{"L_linea.txt",
                             "[generale]\r\nlunghezza percorso, 92000\r\nripetizione segnali 9, "
                             "1500\r\n[curve]\r\n[fine]"
                             "\r\n"},
                            {"L_1-.txt", "[generale]\r\n[fine]\r\n"},
                            "L",
                            "1",
                            1,
                            true});
  ASSERT_FALSE(count.log.empty());  // the entry lacks a value
  EXPECT_FALSE(with_fix(count.log));
}

// An entry written after one further along is moved to just before the
// first entry of its kind beyond it: its line deleted and inserted there,
// one unsure fix. Applied, the entries stand in order and compile clean.
TEST(FixIts, EntryOutOfOrderIsMovedBeforeTheFirstEntryAfterIt) {
  const std::string station_a = "stazione, 0, 8, 700, 0,0,0, 1,1,0, 4,1,1, 1, 0,0,0, A\r\n",
                    station_b = "stazione, 20000, 12, 400, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, B\r\n",
                    station_c = "stazione, 10000, 12, 400, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, C\r\n";
  const struct {
    const char* what;
    bool in_line;  // the entries stand in the line description, else in the train's
    std::string body, code;
    int inserted_at, deleted_from;  // lines, counted in the whole file
    std::string fixed_body;
  } cases[] = {
      {"a gradient", true,
       "pendenza, 0, 0\r\npendenza, 1000, 1\r\npendenza, 5000, 2\r\npendenza, 900, 3\r\n", "W13", 5,
       7, "pendenza, 0, 0\r\npendenza, 900, 3\r\npendenza, 1000, 1\r\npendenza, 5000, 2\r\n"},
      {"a station", false, "velocita, 0, 100\r\n" + station_a + station_b + station_c, "E22", 4, 5,
       "velocita, 0, 100\r\n" + station_a + station_c + station_b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CompileResult r =
        c.in_line ? compile(c.body, "velocita, 0, 100\r\n") : compile("", c.body);
    const std::optional<Fault> f = with_fix(r.log);
    ASSERT_TRUE(f);
    EXPECT_EQ(diagnostic_code(*f), c.code);
    ASSERT_EQ(f->fixes.size(), 1u);
    const FixIt& x = f->fixes[0];
    EXPECT_FALSE(x.safe);
    ASSERT_EQ(x.edits.size(), 2u);
    EXPECT_EQ(x.edits[0].line, c.inserted_at);
    EXPECT_EQ(x.edits[0].end_line, c.inserted_at);
    EXPECT_EQ(x.edits[1].line, c.deleted_from);
    EXPECT_EQ(x.edits[1].column, 1);
    EXPECT_EQ(x.edits[1].end_line, c.deleted_from + 1);
    EXPECT_EQ(x.edits[1].end_column, 1);
    EXPECT_EQ(x.edits[1].replacement, "");

    const std::string start = c.in_line ? line_start : train_start;
    const FixedText fixed =
        apply_fixes(start + c.body + "[fine]\r\n",
                    all_fixes(r.log, c.in_line ? "L_linea.txt" : "L_1-.txt", false));
    EXPECT_EQ(fixed.content, start + c.fixed_body + "[fine]\r\n");
    const CompileResult again =
        c.in_line ? compile(c.fixed_body, "velocita, 0, 100\r\n") : compile("", c.fixed_body);
    for (const Fault& d : again.log.in_order()) ADD_FAILURE() << diagnostic_code(d) << d.message;
  }
}

FixIt one_edit(int line, int column, int end_line, int end_column, std::string text,
               bool safe = true) {
  return {"edit", safe, {{"f", line, column, end_line, end_column, std::move(text)}}};
}

// Edits land on the bytes the compile read: past a byte-order mark, across
// CR LF, LF and CR alone; an edit that overlaps one taken before it, or
// inserts at the same place, or lies outside the text, leaves its fix out
// whole.
TEST(FixIts, AppliedOnTheBytesAsTheCompileCountsThem) {
  const std::string text =
      "\xEF\xBB\xBF"
      "ab,1\r\ncd,2\nef,3\rgh";
  const std::vector<FixIt> fixes = {
      one_edit(1, 1, 1, 3, "AB"),  // line 1 starts after the mark
      one_edit(2, 5, 2, 5, "0"),   // insertion at the end of a line
      one_edit(3, 1, 4, 1, ""),    // line 3 with its CR
      one_edit(1, 2, 1, 4, "x"),   // overlaps the first
      one_edit(2, 5, 2, 5, "9"),   // inserts where the second does
      one_edit(2, 6, 2, 6, "y"),   // past the end of its line
      one_edit(9, 1, 9, 1, "z"),   // no such line
      {"two edits", true, {{"f", 4, 1, 4, 1, "<"}, {"f", 1, 3, 1, 2, ">"}}},  // one reversed
  };
  std::vector<SuggestedFix> s;
  for (const FixIt& x : fixes) s.push_back({0, x});
  const FixedText r = apply_fixes(text, s);
  EXPECT_EQ(r.content,
            "\xEF\xBB\xBF"
            "AB,1\r\ncd,20\ngh");
  ASSERT_EQ(r.applied.size(), 3u);
  EXPECT_EQ(r.left_out.size(), 5u);
  EXPECT_EQ(r.left_out.back().fix.description, fixes.back().description);
}

// The diff holds each changed line with three lines of context, its
// hunks merged where their context meets, line ends kept as they are, and
// a last line without a line end marked as patch expects.
TEST(FixIts, UnifiedDiffOfTheChanges) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "l" + std::to_string(i) + "\r\n";
  text += "end";
  const std::vector<FixIt> fixes = {one_edit(2, 1, 2, 3, "L2"), one_edit(4, 1, 5, 1, ""),
                                    one_edit(13, 4, 13, 4, "!")};
  std::vector<SuggestedFix> s;
  for (const FixIt& x : fixes) s.push_back({0, x});
  const FixedText r = apply_fixes(text, s);
  EXPECT_EQ(unified_diff("d/x y.txt", text, r),
            "--- a/d/x y.txt\t\n+++ b/d/x y.txt\t\n"
            "@@ -1,7 +1,6 @@\n l1\r\n-l2\r\n+L2\r\n l3\r\n-l4\r\n l5\r\n l6\r\n l7\r\n"
            "@@ -10,4 +9,4 @@\n l10\r\n l11\r\n l12\r\n-end\n\\ No newline at end of file\n"
            "+end!\n\\ No newline at end of file\n");
  EXPECT_EQ(unified_diff("x", text, apply_fixes(text, {})), "");
}

}  // namespace
}  // namespace sc
