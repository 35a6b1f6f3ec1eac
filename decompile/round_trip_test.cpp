// The round trip over descriptions written as authors write them: entries
// in any order, markers that overlap, later entries overwriting earlier
// ones. Every scenario that compiles without a fault decompiles to
// descriptions that compile to the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler/fault_catalogue.h"
#include "decompile/author_generator.h"
#include "decompile/decompile.h"
#include "decompile/verify.h"
#include "model/percorso.h"
#include "model/printf_string.h"
#include "tests/support/lines.h"

namespace sc::decompile {
namespace {

using test::one_per_line;

// Compiles, decompiles, and says what went wrong ("" when the files come
// back byte for byte).
std::string round_trip(const Compiled& c, const std::string& linea, const std::string& treno) {
  const Decompilation d = decompile({c.celle, c.elementi, c.tracciato});
  if (d.identical() && d.unexplained.empty()) return "";
  return d.difference.value_or("") + "\n" + one_per_line(d.unexplained) + "--- line\n" + linea +
         "--- train\n" + treno + "--- decompiled line\n" + d.linea + "--- decompiled train\n" +
         d.treno;
}

// The warnings of a compile that say an entry was skipped: a description
// that draws one does not say what it was written to say. Warnings that
// the compile changed a value are what authors write and stay allowed.
std::string skipped_entries(const Compiled& c) {
  std::string out;
  for (const std::string& w : c.skipped) out += w + "\n";
  return out;
}

// Small descriptions where the order of the entries decides what the
// cells hold.
TEST(RoundTrip, EntriesThatOverwriteOneAnotherComeBackInAnOrderThatWorks) {
  // The line: 6000 m, its last cell `u`; a tunnel may begin up to u - 2.
  const int u = last_cell_for(6000);
  const auto line = [](const std::string& entries) {
    return "[generale]\r\nlunghezza percorso,    6000\r\n[pendenze]\r\npendenza,   0,    1\r\n" +
           entries + "[fine]\r\n";
  };
  const std::string no_train = "[generale]\r\nnumero vetture,    3\r\n[fine]\r\n";
  const struct {
    const char* test_case;
    std::string linea, treno;
  } cases[] = {
      {"a signal's markers over a later-placed signal's", line(""),
       "[generale]\r\nsegnale,    3700,   2, 4, 1,  1, 0,    2,  2,1,1, 0\r\n"
       "segnale,    3500,   1, 4, 1,  1, 1,    2,  2,1,1, 0\r\n[fine]\r\n"},
      {"a station's markers over a signal's", line(""),
       "[generale]\r\nsegnale,    3600,   0, 4, 1,  1, 2,    2,  2,1,1, 0\r\n"
       "stazione,    3300, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    1,   10, 5, 7, NORD\r\n"
       "[fine]\r\n"},
      {"a signal's markers over a station's, itself over another signal's", line(""),
       "[generale]\r\nsegnale,    3600,   0, 4, 1,  1, 2,    2,  2,1,1, 0\r\n"
       "stazione,    3300, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    1,   10, 5, 7, NORD\r\n"
       "segnale,    3500,   1, 4, 1,  1, 0,    2,  2,1,1, 0\r\n[fine]\r\n"},
      {"speed and adhesion entries out of order, filling the last cells", line(""),
       "[generale]\r\nvelocita,   12900,    150\r\nvelocita,   100,    90\r\n"
       "velocita,   200,    60\r\naderenza,   12900,    7\r\naderenza,   0,    9\r\n"
       "[fine]\r\n"},
      // Cells 20 to 23 with a marker in 23; the later tunnel takes cells 12
      // to 21, so the marker stands in the second cell of a tunnel.
      {"a tunnel marker in the first cells of a tunnel, left by an overwritten one",
       line("[montagne]\r\nmontagna,   1000,  1200,  11\r\nmontagna,   600,  1100,  2\r\n"),
       no_train},
      // A marker outside any tunnel: the later stretch of kind 0 takes the
      // kind of the cells, never their markers. (A stretch that begins 150 m
      // or less after the end of the one before is of kind 3: one at the
      // start of the line stands between.)
      {"a tunnel marker outside any tunnel",
       line("[montagne]\r\nmontagna,   1000,  1400,  11\r\nmontagna,   0,  100,  1\r\n"
            "montagna,   1000,  1400,  0\r\n"),
       no_train},
      // The cells u - 1 and u keep the kind of the first tunnel: a tunnel
      // that begins where none may begin.
      {"a tunnel cut short to its last two cells",
       line(printf_string("[montagne]\r\nmontagna,   %d,  %d,  1\r\nmontagna,   0,  100,  1\r\n"
                          "montagna,   %d,  %d,  2\r\n",
                          50 * (u - 2), 50 * (u + 1), 50 * (u - 10), 50 * (u - 1))),
       no_train},
      // Markers in cells u - 9 and u - 5, none in u - 1: the marked
      // stretch ends at u - 2 and the rest of the tunnel, one kind with it,
      // would begin in u - 1.
      {"a marked tunnel whose markers stop two cells before the end",
       line(printf_string("[montagne]\r\nmontagna,   %d,  %d,  11\r\nmontagna,   0,  100,  1\r\n"
                          "montagna,   %d,  %d,  1\r\n",
                          50 * (u - 12), 50 * (u - 1), 50 * (u - 4), 50 * (u + 1))),
       no_train},
      // The restriction from cell 21 gets a cab-code cell of the pass every
      // 8 cells; the author's own of 180 km/h in cell 29 moves the pass's to
      // cell 28, and those after it too.
      {"an author's cab-code cell of 180 km/h where the pass would place one", line(""),
       "[generale]\r\nrallentamento,   1000,   65,   2000,   0, 0, 0\r\n"
       "abbattimento,    1450,   180\r\n[fine]\r\n"},
  };
  for (const auto& k : cases) {
    const Compiled c = compile_in_memory(k.linea, k.treno, "Prova", "1", true);
    ASSERT_TRUE(c.written && c.faults.empty()) << k.test_case << "\n" << one_per_line(c.faults);
    EXPECT_EQ(skipped_entries(c), "") << k.test_case;
    EXPECT_EQ(round_trip(c, k.linea, k.treno), "") << k.test_case;
  }
}

TEST(RoundTrip, AuthorsScenariosComeBackByteForByte) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr uint32_t seeds = 30;
#else
  constexpr uint32_t seeds = 300;
#endif
  Overlaps total;
  int fault_free = 0, without_plan = 0, failed = 0, skipping = 0;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    SeededChoices choices(seed);
    AuthorGenerator<SeededChoices> g(choices);
    g.generate();
    const bool with_plan = seed % 7 != 0;
    const Compiled c =
        compile_in_memory(g.linea(), g.treno(), "Linea Prova", std::to_string(seed), with_plan);
    if (!c.written || !c.faults.empty()) continue;
    ++fault_free;
    // Every entry the generator writes is read: one that is skipped would
    // leave the round trip with less to do, silently.
    if (const std::string skipped = skipped_entries(c); !skipped.empty()) {
      ++skipping;
      if (skipping <= 3) ADD_FAILURE() << "seed " << seed << ": entries skipped\n" << skipped;
    }
    without_plan += with_plan ? 0 : 1;
    total += g.overlaps();
    const std::string trouble = round_trip(c, g.linea(), g.treno());
    if (!trouble.empty()) ++failed;
    if (!trouble.empty() && failed <= 3) ADD_FAILURE() << "seed " << seed << ": " << trouble;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(skipping, 0);
  // Most of what the generator writes compiles, and every kind of overlap
  // comes up many times in a batch.
  EXPECT_GE(fault_free, static_cast<int>(seeds) / 2);
  EXPECT_GE(without_plan, static_cast<int>(seeds) / 20);
  const int least = static_cast<int>(seeds) / 10;
  EXPECT_GE(total.signal_over_signal, least);
  EXPECT_GE(total.signal_over_station, least);
  EXPECT_GE(total.station_over_signal, least);
  EXPECT_GE(total.restriction_over_markers, least);
  EXPECT_GE(total.board_over_markers, least);
  std::printf(
      "%d of %u fault-free (%d without a track plan); overlaps: signal over signal %d, signal "
      "over station %d, station over signal %d, restriction over markers %d, board over "
      "markers %d\n",
      fault_free, seeds, without_plan, total.signal_over_signal, total.signal_over_station,
      total.station_over_signal, total.restriction_over_markers, total.board_over_markers);
}

}  // namespace
}  // namespace sc::decompile
