// The round trip over descriptions written as authors write them: entries
// in any order, markers that overlap, later entries overwriting earlier
// ones. Every scenario that compiles without a fault decompiles to
// descriptions that compile to the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "compiler/fault_catalogue.h"
#include "decompile/author_generator.h"
#include "decompile/decompile.h"
#include "decompile/verify.h"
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

// The warnings of a compile that say an entry was skipped (an unknown key,
// a value that cannot be read...): a description that draws one does not
// say what it was written to say. Warnings that the compile changed a value
// are what authors write and stay allowed.
std::string skipped_entries(const Compiled& c) {
  std::string out;
  for (size_t i = 0; i < c.warnings.size(); ++i) {
    if (warning_effect(c.warning_codes[i]) == WarningEffect::skipped) out += c.warnings[i] + "\n";
  }
  return out;
}

// Small descriptions where the order of the entries decides what the
// cells hold.
TEST(RoundTrip, EntriesThatOverwriteOneAnotherComeBackInAnOrderThatWorks) {
  const std::string linea =
      "[generale]\r\nlunghezza percorso,    6000\r\n[pendenze]\r\npendenza,   0,    "
      "1\r\n[fine]\r\n";
  const struct {
    const char* test_case;
    std::string treno;
  } cases[] = {
      {"a signal's markers over a later-placed signal's",
       "[generale]\r\nsegnale,    3700,   2, 4, 1,  1, 0,    2,  2,1,1, 0\r\n"
       "segnale,    3500,   1, 4, 1,  1, 1,    2,  2,1,1, 0\r\n[fine]\r\n"},
      {"a station's markers over a signal's",
       "[generale]\r\nsegnale,    3600,   0, 4, 1,  1, 2,    2,  2,1,1, 0\r\n"
       "stazione,    3300, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    1,   10, 5, 7, NORD\r\n"
       "[fine]\r\n"},
      {"a signal's markers over a station's, itself over another signal's",
       "[generale]\r\nsegnale,    3600,   0, 4, 1,  1, 2,    2,  2,1,1, 0\r\n"
       "stazione,    3300, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    1,   10, 5, 7, NORD\r\n"
       "segnale,    3500,   1, 4, 1,  1, 0,    2,  2,1,1, 0\r\n[fine]\r\n"},
      {"speed and adhesion entries out of order, filling the last cells",
       "[generale]\r\nvelocita,   12900,    150\r\nvelocita,   100,    90\r\n"
       "velocita,   200,    60\r\naderenza,   12900,    7\r\naderenza,   0,    9\r\n"
       "[fine]\r\n"},
  };
  for (const auto& k : cases) {
    const Compiled c = compile_in_memory(linea, k.treno, "Prova", "1", true);
    ASSERT_TRUE(c.written && c.faults.empty()) << k.test_case << "\n" << one_per_line(c.faults);
    EXPECT_EQ(skipped_entries(c), "") << k.test_case;
    EXPECT_EQ(round_trip(c, linea, k.treno), "") << k.test_case;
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

namespace sc::decompile {
TEST(Probe, Dump) {
  const char* env = std::getenv("PROBE_SEEDS");
  uint32_t from = 1, to = 300;
  if (env) std::sscanf(env, "%u-%u", &from, &to);
  std::map<std::string, int> codes;
  int ff = 0, failed = 0;
  for (uint32_t seed = from; seed <= to; ++seed) {
    SeededChoices choices(seed);
    AuthorGenerator<SeededChoices> g(choices);
    g.generate();
    const bool with_plan = seed % 7 != 0;
    const Compiled c =
        compile_in_memory(g.linea(), g.treno(), "Linea Prova", std::to_string(seed), with_plan);
    if (!c.written || !c.faults.empty()) continue;
    ++ff;
    std::set<std::string> here(c.warning_codes.begin(), c.warning_codes.end());
    for (auto& w : here) ++codes[w];
    const Decompilation d = decompile({c.celle, c.elementi, c.tracciato});
    const bool ok = d.identical() && d.unexplained.empty();
    if (!ok) ++failed;
    std::string ws;
    for (auto& w : here) ws += w + " ";
    std::printf("seed %u %s [%s]\n", seed, ok ? "ok" : "FAIL", ws.c_str());
    if (!ok && std::getenv("PROBE_VERBOSE")) {
      std::printf("%s\n", d.difference.value_or("").c_str());
      for (auto& u : d.unexplained) std::printf("  u: %s\n", u.c_str());
      for (auto& w : c.warnings) std::printf("  w: %s\n", w.c_str());
    }
    if (std::getenv("PROBE_DUMP")) {
      std::string dir = std::string(std::getenv("PROBE_DUMP")) + "/" + std::to_string(seed);
      std::system(("mkdir -p " + dir).c_str());
      auto wr = [&](const std::string& n, const std::string& s) {
        FILE* f = std::fopen((dir + "/" + n).c_str(), "wb");
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
      };
      wr("linea.txt", g.linea());
      wr("treno.txt", g.treno());
      wr("dlinea.txt", d.linea);
      wr("dtreno.txt", d.treno);
    }
  }
  std::printf("fault-free %d failed %d\n", ff, failed);
  for (auto& [k, v] : codes) std::printf("%s: %d seeds\n", k.c_str(), v);
}
}  // namespace sc::decompile
