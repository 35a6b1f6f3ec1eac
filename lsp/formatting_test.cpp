#include "lsp/formatting.h"

#include <gtest/gtest.h>

#include <string>

#include "decompile/author_generator.h"
#include "decompile/verify.h"
#include "lsp/tokens.h"
#include "writers/scenario.h"

namespace sc::lsp {
namespace {

// `text` with the edits applied, the last first (they never overlap).
std::string applied(std::string text, const nlohmann::json& edits) {
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
    const nlohmann::json& r = (*e)["range"];
    replace_range(text, {r["start"]["line"], r["start"]["character"]},
                  {r["end"]["line"], r["end"]["character"]}, (*e)["newText"].get<std::string>(),
                  PositionEncoding::utf16);
  }
  return text;
}

// A description's bytes formatted with no line kept, as its file would be
// saved again.
std::string formatted(const std::string& bytes, bool line_description) {
  const DiskEncoding d = disk_encoding(bytes);
  const std::string text = decode(bytes, d);
  const std::string out = applied(
      text,
      format_edits(text, description_tokens(text, line_description), {}, PositionEncoding::utf16));
  EXPECT_TRUE(
      format_edits(out, description_tokens(out, line_description), {}, PositionEncoding::utf16)
          .empty())
      << "formatted text formats again:\n"
      << out;
  return encode(out, d);
}

// What the compile makes of two descriptions, as one text to compare.
std::string compiled(const std::string& line, const std::string& train, const std::string& number,
                     bool plan) {
  const decompile::Compiled c =
      decompile::compile_in_memory(line, train, "Linea Prova", number, plan);
  std::string s = std::to_string(c.written) + "\n" + c.celle + "\n" + c.elementi + "\n" +
                  c.tracciato.value_or("(no plan)") + "\n";
  for (const std::string& f : c.faults) s += f + "\n";
  return s;
}

TEST(Formatting, EmbeddedScenarioCompilesToTheSameBytes) {
  const std::string line = formatted(dati_linea(), true), train = formatted(dati_treno(), false);
  // The embedded descriptions are not in columns: the formatting changes them.
  EXPECT_NE(line, dati_linea());
  EXPECT_NE(train, dati_treno());
  EXPECT_NE(train.find("\r\nsegnale,  3500, 2, 4, 1, 1, 0, 2, 2, 1, 1, 0\r\n"), std::string::npos)
      << train;
  EXPECT_EQ(compiled(line, train, "409", true), compiled(dati_linea(), dati_treno(), "409", true));
}

TEST(Formatting, GeneratedScenariosCompileToTheSameBytes) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr uint32_t seeds = 30;
#else
  constexpr uint32_t seeds = 300;
#endif
  int changed = 0;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    decompile::SeededChoices choices(seed);
    decompile::AuthorGenerator<decompile::SeededChoices> g(choices);
    g.generate();
    const std::string& linea = g.linea();
    // Every line but the labels is one whole entry, as the tokens tell it.
    for (const auto& [text, line_description] :
         {std::pair{linea, true}, std::pair{g.treno(), false}}) {
      size_t entries = 0, lines = 0;
      for (const Token& t : description_tokens(text, line_description)) entries += t.entry_key;
      for (const size_t start : line_starts(text))
        lines += start < text.size() && text[start] != '[';
      ASSERT_EQ(entries, lines) << "seed " << seed << "\n" << text;
    }
    const std::string line = formatted(linea, true), train = formatted(g.treno(), false);
    changed += line != linea || train != g.treno();
    const bool plan = seed % 7 != 0;
    const std::string n = std::to_string(seed);
    ASSERT_EQ(compiled(line, train, n, plan), compiled(linea, g.treno(), n, plan))
        << "seed " << seed << "\n"
        << line << train;
  }
  EXPECT_EQ(changed, static_cast<int>(seeds));
}

// Entries of one key on consecutive lines line up; other lines, and lines
// kept, stay as they are.
TEST(Formatting, ColumnsOfABlock) {
  const std::string text =
      "[generale]\n"
      "velocita,0,30\n"
      "velocita ,   1500 ,250\n"
      "  -- a remark, with a comma\n"
      "stazione, 0, 8, 700, 0, 0, 0, 1, 1, 0, 4, 1, 1, 1, 0, 0, 0, CORVALE\n"
      "stazione, 29950, 12, 400, 0, 0, 0, 1, 1, 0, 4, 1, 1, 0, 0, 0, 0, SAN PELLEGRINO\n"
      "segnale,  3500,   2\n"
      "sabbia,    300\n"
      "aderenza,   0,    100\n"
      "[fine]\n";
  const std::string want =
      "[generale]\n"
      "velocita,    0,  30\n"
      "velocita, 1500, 250\n"
      "  -- a remark, with a comma\n"
      "stazione,     0,  8, 700, 0, 0, 0, 1, 1, 0, 4, 1, 1, 1, 0, 0, 0, CORVALE\n"
      "stazione, 29950, 12, 400, 0, 0, 0, 1, 1, 0, 4, 1, 1, 0, 0, 0, 0, SAN PELLEGRINO\n"
      "segnale,  3500,   2\n"  // too few values: the entry runs on
      "sabbia, 300\n"
      "aderenza,   0,    100\n"  // kept
      "[fine]\n";
  EXPECT_EQ(applied(text, format_edits(text, description_tokens(text, false), {8},
                                       PositionEncoding::utf16)),
            want);
}

}  // namespace
}  // namespace sc::lsp
