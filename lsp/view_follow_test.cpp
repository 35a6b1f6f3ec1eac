#include "lsp/view_follow.h"

#include <gtest/gtest.h>

namespace sc::lsp {
namespace {

// The entry under the editor's cursor, as the view is told of it: its
// metres and the cell it stands in (signals, restrictions and boards in
// the cell after the one holding their position).
TEST(ViewFollow, TheEntryOnTheCursorsLine) {
  const std::string text =
      "[pendenze]\r\n"
      "pendenza,  27000,  1\r\n"
      "indicatori_vmax, 16400, 60, 3, 3, 0, 60, 3, 3, 1\r\n"
      "segnale,    3530,   2, 4, 1,  1, 0,    2,  2,1,1, 0\r\n"
      "velocita, abc, 250\r\n"
      "numero vetture, 12\r\n"
      "segnale,    3500";  // the last line, without a line end
  const struct {
    size_t line;
    std::optional<int64_t> metres, cella;
  } cases[] = {
      {0, {}, {}}, {1, 27000, 540}, {2, 16400, 329}, {3, 3530, 72},
      {4, {}, {}}, {5, {}, {}},     {6, 3500, 71},   {7, {}, {}},
  };
  for (const auto& c : cases) {
    const std::optional<ShowInView> m = entry_on_line(text, c.line);
    ASSERT_EQ(m.has_value(), c.metres.has_value()) << c.line;
    if (!m) continue;
    EXPECT_EQ(m->metres, *c.metres) << c.line;
    EXPECT_EQ(m->cella, *c.cella) << c.line;
  }
}

}  // namespace
}  // namespace sc::lsp
