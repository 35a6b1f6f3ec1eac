#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "decompile/decompile.h"
#include "decompile/scenario_diff.h"
#include "decompile/verify.h"
#include "format/compiled_decode.h"
#include "writers/scenario.h"

// The largest single allocation made while `plan_bytes_counting` is set: a
// plan held whole is one allocation at least as large as the plan.
namespace {
std::atomic<bool> plan_bytes_counting{false};
std::atomic<size_t> plan_bytes_largest{0};
}  // namespace

// Not inlined: the compiler would pair the free below with the new
// expressions it sees.
__attribute__((noinline)) void* operator new(std::size_t n) {
  if (plan_bytes_counting.load(std::memory_order_relaxed)) {
    size_t seen = plan_bytes_largest.load(std::memory_order_relaxed);
    while (n > seen && !plan_bytes_largest.compare_exchange_weak(seen, n)) {
    }
  }
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
// Every other unaligned form too, so that no allocation is freed by a
// function of another family.
__attribute__((noinline)) void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return ::operator new(n, t);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

namespace sc::decompile {
namespace {

// The largest allocation `f` makes.
template <class F>
size_t largest_allocation(F&& f) {
  plan_bytes_largest = 0;
  plan_bytes_counting = true;
  f();
  plan_bytes_counting = false;
  return plan_bytes_largest;
}

// `bytes` produced as the compile produces a plan: the two halves (its
// columns) side by side, `piece` bytes of each in turn. `runs` counts the
// productions.
std::shared_ptr<const FileContent> produced(const std::string& bytes, size_t piece,
                                            std::shared_ptr<size_t> runs = nullptr) {
  return std::make_shared<const FileContent>(
      bytes.size(), [&bytes, piece, runs](const FileContent::Sink& sink) {
        if (runs) ++*runs;
        const size_t column = bytes.size() / 2;
        for (size_t at = 0; at < column || column + at < bytes.size(); at += piece) {
          const std::string_view x(bytes.data() + std::min(at, column),
                                   std::min(piece, column - std::min(at, column)));
          const size_t y_at = std::min(column + at, bytes.size());
          const std::string_view y(bytes.data() + y_at, std::min(piece, bytes.size() - y_at));
          if ((!x.empty() && !sink(at, x)) || (!y.empty() && !sink(y_at, y))) return false;
        }
        return true;
      });
}

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

// A produced content read at offsets in the orders its readers use, with a
// few small windows: every byte as the content holds it, and the columns
// read side by side produced about once per window of a column.
TEST(ProducedReader, GivesEveryByteInAnyOrderProducingOnlyWhatItMust) {
  const std::string bytes = random_bytes(2 * 100003 + 1, 3);  // odd: column 1 one byte longer
  const size_t window = 4096, column = bytes.size() / 2;
  const size_t windows_in_column = column / window + 1;
  const struct {
    const char* what;
    std::vector<std::pair<size_t, size_t>> reads;  // offset, bytes
    size_t most_runs;
  } cases[] = {
      {"in order, 1000 bytes at a time",
       [&] {
         std::vector<std::pair<size_t, size_t>> r;
         for (size_t at = 0; at < bytes.size(); at += 1000) r.emplace_back(at, 1000);
         return r;
       }(),
       2 * windows_in_column},
      {"the two columns side by side, 10 bytes at a time",
       [&] {
         std::vector<std::pair<size_t, size_t>> r;
         for (size_t at = 0; at < column; at += 10)
           r.insert(r.end(), {{at, 10}, {column + at, 10}});
         r.emplace_back(bytes.size() - 1, 1);
         return r;
       }(),
       windows_in_column + 1},
      {"backwards, 3000 bytes at a time",
       [&] {
         std::vector<std::pair<size_t, size_t>> r;
         for (size_t at = bytes.size(); at > 0;) {
           const size_t n = std::min<size_t>(3000, at);
           at -= n;
           r.emplace_back(at, n);
         }
         return r;
       }(),
       2 * windows_in_column + 1},
      {"the whole at once", {{0, bytes.size()}}, 1},
      {"across a window's end", {{window - 3, 7}, {2 * window - 1, 2}}, 3},
      {"past the end", {{bytes.size() - 5, 100}, {bytes.size(), 10}, {bytes.size() + 10, 1}}, 1},
  };
  for (const auto& c : cases) {
    const auto runs = std::make_shared<size_t>(0);
    const ReadAt read = produced_reader(produced(bytes, 1500, runs), window, 4);
    size_t wrong = 0;
    for (const auto& [at, n] : c.reads) {
      std::string got(n, '\x55');
      got.resize(read(at, got.data(), n));
      const std::string want = at < bytes.size() ? bytes.substr(at, n) : "";
      if (got != want && ++wrong <= 3) ADD_FAILURE() << c.what << ": " << n << " bytes at " << at;
    }
    EXPECT_EQ(wrong, 0u) << c.what;
    EXPECT_LE(*runs, c.most_runs) << c.what;
  }
}

// The plan as a compile in memory produces it (the descriptions side of
// diff) against the same plan read from a file: compared without either
// being held whole, whether the scenarios are the same bytes or differ in
// a cell (then both sides are decompiled and checked against their plans).
TEST(ProducedReader, DiffAgainstAProducedPlanHoldsNoWholePlan) {
  const Compiled c = compile_in_memory(dati_linea(), dati_treno(), "Corvale_Pravena AV", "409",
                                       /*with_tracciato=*/true);
  ASSERT_TRUE(c.written && c.tracciato);
  const std::string& plan = *c.tracciato;
  std::string other_celle = c.celle;
  other_celle[other_celle.size() / 2] ^= 0x08;
  const struct {
    const char* what;
    const std::string& celle;
  } cases[] = {{"the same bytes", c.celle}, {"a cell changed", other_celle}};
  const auto lines = [](const ScenarioDiff& d) {
    std::vector<std::string> out;
    for (const Change& x : d.changes) out.push_back(change_text(x));
    return out;
  };
  for (const auto& k : cases) {
    for (const bool descriptions_old : {false, true}) {
      SCOPED_TRACE(std::string(k.what) + (descriptions_old ? ", descriptions old" : ", files old"));
      const CompiledFiles file{c.celle, c.elementi, PlanBytes(plan)};
      const CompiledFiles held{k.celle, c.elementi, PlanBytes(plan)};
      ScenarioDiff want, got;
      size_t largest = 0;
      try {
        want = descriptions_old ? diff_scenarios(held, file) : diff_scenarios(file, held);
        const auto content = produced(plan, 256 * 1024);
        largest = largest_allocation([&] {
          // Made here: a plan joined when the side is made counts too.
          const CompiledFiles descriptions{k.celle, c.elementi, PlanBytes(content)};
          got = descriptions_old ? diff_scenarios(descriptions, file)
                                 : diff_scenarios(file, descriptions);
        });
      } catch (const DecodeError& e) {
        FAIL() << e.what();
      }
      EXPECT_LT(largest, plan.size() / 2);
      EXPECT_EQ(want.same_bytes, &k.celle == &c.celle);
      EXPECT_EQ(got.same_bytes, want.same_bytes);
      EXPECT_EQ(lines(got), lines(want));
    }
  }
}

// A produced plan and a file that differ in one byte, or in length, are
// not the same bytes, whichever side is which.
TEST(ProducedReader, ComparedPlansDifferAtAnyByte) {
  const std::string plan = random_bytes(2 * 70000, 5);
  std::string near_end = plan, at_column_1 = plan;
  near_end[plan.size() - 1] ^= 1;
  at_column_1[plan.size() / 2] ^= 1;
  const struct {
    const char* what;
    std::string file;
    bool same;
  } cases[] = {{"the same", plan, true},
               {"the last byte", near_end, false},
               {"where column 1 begins", at_column_1, false},
               {"one byte short", plan.substr(0, plan.size() - 1), false}};
  const std::string celle, elementi;
  for (const auto& k : cases) {
    const CompiledFiles file{celle, elementi, PlanBytes(k.file)};
    const CompiledFiles descriptions{celle, elementi, PlanBytes(produced(plan, 3000))};
    // Only whether the bytes are the same is asked: the first comparison
    // decides it, and the rest needs files that decode.
    bool same = false;
    try {
      same = diff_scenarios(file, descriptions).same_bytes;
    } catch (const std::exception&) {
      same = false;
    }
    EXPECT_EQ(same, k.same) << k.what;
  }
}

}  // namespace
}  // namespace sc::decompile
