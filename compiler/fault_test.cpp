// The fault log keeps the diagnostics beside the faults packed: every one
// reads back as it was added, in the order found, whatever it holds.
#include "compiler/fault.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using sc::Fault;
using sc::FaultLog;
using sc::Note;
using sc::Severity;
using sc::SourceLocation;

void expect_same(const Fault& got, const Fault& want) {
  EXPECT_EQ(got.codice, want.codice);
  EXPECT_EQ(got.posizione, want.posizione);
  ASSERT_EQ(got.where.has_value(), want.where.has_value());
  if (want.where) {
    EXPECT_EQ(got.where->file, want.where->file);
    EXPECT_EQ(got.where->line, want.where->line);
    EXPECT_EQ(got.where->column, want.where->column);
    EXPECT_EQ(got.where->width, want.where->width);
    EXPECT_EQ(got.where->text, want.where->text);
    EXPECT_EQ(got.where->first, want.where->first);
    EXPECT_EQ(got.where->utf8, want.where->utf8);
    EXPECT_EQ(got.where->first_characters, want.where->first_characters);
  }
  EXPECT_EQ(got.message, want.message);
  EXPECT_EQ(got.severity, want.severity);
  EXPECT_EQ(got.after_first, want.after_first);
  ASSERT_EQ(got.fixes.size(), want.fixes.size());
  for (size_t i = 0; i < want.fixes.size(); ++i) {
    EXPECT_EQ(got.fixes[i].description, want.fixes[i].description);
    EXPECT_EQ(got.fixes[i].safe, want.fixes[i].safe);
    ASSERT_EQ(got.fixes[i].edits.size(), want.fixes[i].edits.size());
    for (size_t j = 0; j < want.fixes[i].edits.size(); ++j) {
      const sc::TextEdit &g = got.fixes[i].edits[j], &w = want.fixes[i].edits[j];
      EXPECT_EQ(std::tie(g.file, g.line, g.column, g.end_line, g.end_column, g.replacement),
                std::tie(w.file, w.line, w.column, w.end_line, w.end_column, w.replacement));
    }
  }
  ASSERT_EQ(got.notes.size(), want.notes.size());
  for (size_t i = 0; i < want.notes.size(); ++i) {
    EXPECT_EQ(got.notes[i].where.text, want.notes[i].where.text);
    EXPECT_EQ(got.notes[i].message, want.notes[i].message);
  }
}

// Diagnostics at the limits of what each field holds, and the same line
// quoted by neighbours (which the store keeps once).
std::vector<Fault> samples() {
  const std::string line = "velocia7, 7, 250";
  std::vector<Fault> v;
  v.push_back(Fault{1, std::nullopt, SourceLocation{"T_1-.txt", 2, 1, 8, line}, "unknown key",
                    Severity::avviso});
  v.push_back(Fault{2, std::nullopt, SourceLocation{"T_1-.txt", 2, 11, 1, line}, "left over",
                    Severity::avviso});
  v.push_back(Fault{3, std::nullopt, SourceLocation{"L_linea.txt", 2, 11, 1, line}, "same line",
                    Severity::note});
  v.push_back(Fault{INT32_MAX, INT32_MIN, SourceLocation{"", INT_MAX, INT_MIN, -1, "", INT_MAX}, "",
                    Severity::errore});
  v.push_back(Fault{INT32_MIN, INT32_MAX, std::nullopt, std::string(70000, 'm')});
  v.push_back(Fault{25, -50, SourceLocation{"T_1-.txt", 0, 0, 0, ""}, "no source line"});
  std::string binary("\0\xff\r\n\x80", 5);
  v.push_back(Fault{9, 0, SourceLocation{binary, 3, 5, 2, "..." + binary + "...", 300}, binary,
                    Severity::avviso});
  v.back().where->utf8 = true;  // an excerpt of a UTF-8 line: characters before it counted apart
  v.back().where->first_characters = INT_MAX;
  Fault with_notes{8, std::nullopt, SourceLocation{"T_1-.txt", 4, 1, 3, line}, "replaces",
                   Severity::avviso};
  with_notes.notes.push_back(Note{SourceLocation{"T_1-.txt", 3, 1, 3, "abc"}, "placed here"});
  v.push_back(with_notes);
  // Fixes: a safe one, and a move of two edits, one in a file no location names.
  Fault fixed{1, std::nullopt, SourceLocation{"T_1-.txt", 2, 1, 7, line}, "unknown key",
              Severity::avviso};
  fixed.fixes.push_back({"replace `velocia`", true, {{"T_1-.txt", 2, 1, 2, 8, "velocita"}}});
  fixed.fixes.push_back(
      {"move",
       false,
       {{"L_linea.txt", INT_MAX, INT_MIN, -1, 0, "a\r\n\0b"}, {"other.txt", 0, 0, 0, 0, ""}}});
  v.push_back(fixed);
  // A line as long as a block of the store.
  v.push_back(Fault{4, std::nullopt, SourceLocation{"T_1-.txt", 5, 1, 1, std::string(5000, 'x')},
                    std::string(5000, 'y'), Severity::avviso});
  for (size_t i = 0; i < v.size(); ++i) v[i].after_first = i % 3 == 1;
  return v;
}

TEST(FaultLog, DiagnosticsReadBackAsAdded) {
  FaultLog log;
  const std::vector<Fault> want = samples();
  // Enough of them to fill several blocks.
  for (int round = 0; round < 100; ++round) {
    for (const Fault& f : want) log.add_other(f);
  }
  ASSERT_EQ(log.others().size(), 100 * want.size());
  size_t i = 0;
  for (const Fault& f : log.others()) {
    SCOPED_TRACE(i);
    expect_same(f, want[i % want.size()]);
    EXPECT_EQ(f.order, i);
    const sc::PackedFaults::Head h = log.others().head(i);
    EXPECT_EQ(h.codice, f.codice);
    EXPECT_EQ(h.severity, f.severity);
    EXPECT_EQ(h.after_first, f.after_first);
    EXPECT_EQ(h.order, f.order);
    EXPECT_EQ(log.key(i), sc::key_of(f));
    ++i;
  }
  expect_same(log.others().back(), want.back());
  expect_same(log.others()[want.size() * 50 + 3], want[3]);
}

TEST(FaultLog, InOrderMergesFaultsAndOtherDiagnostics) {
  FaultLog log;
  const std::vector<std::pair<bool, std::string>> added = {
      {false, "w1"}, {true, "e1"}, {true, "e2"}, {false, "w2"}, {false, "w3"}, {true, "e3"}};
  for (const auto& [fault, name] : added) {
    Fault f{1, std::nullopt, std::nullopt, name, fault ? Severity::errore : Severity::avviso};
    if (fault) {
      log.add(f);
    } else {
      log.add_other(f);
    }
  }
  std::vector<std::string> order;
  for (const Fault& f : log.in_order()) order.push_back(f.message);
  EXPECT_EQ(order, (std::vector<std::string>{"w1", "e1", "e2", "w2", "w3", "e3"}));
  EXPECT_EQ(log.in_order().size(), 6u);
  EXPECT_EQ(log.numero(Severity::avviso), 3u);
  EXPECT_EQ(log.numero(Severity::errore), 3u);
}

TEST(FaultLog, KeepOtherDropsWhatItRefuses) {
  FaultLog log;
  log.keep_other = [](const Fault& f) { return f.message != "again"; };
  for (const char* m : {"new", "again", "other", "again"})
    log.add_other(Fault{1, std::nullopt, std::nullopt, m, Severity::avviso});
  ASSERT_EQ(log.others().size(), 2u);
  EXPECT_EQ(log.others()[0].message, "new");
  EXPECT_EQ(log.others()[1].message, "other");
  EXPECT_LT(log.others()[0].order, log.others()[1].order);
}

}  // namespace
