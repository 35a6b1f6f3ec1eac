#include "lsp/view_follow.h"

#include <gtest/gtest.h>

namespace sc::lsp {
namespace {

// The entry under the editor's cursor, as the view is told of it: its
// metres and the cell it stands in (signals, restrictions and boards in
// the cell after the one holding their position).
TEST(ViewFollow, TheEntryOnTheCursorsLine) {
  const std::string line =
      "[pendenze]\r\n"
      "pendenza,  27000,  1\r\n"
      "indicatori_vmax, 16400, 60, 3, 3, 0, 60, 3, 3, 1\r\n"
      "pendenza-, 500, 1\r\n";  // disabled: places nothing
  const std::string train =
      "segnale,    3530,   2, 4, 1,  1, 0,    2,  2,1,1, 0\r\n"
      "velocita, abc, 250\r\n"
      "numero vetture, 12\r\n"
      "segnale,    3500";  // the last line, without a line end
  const struct {
    bool line_description;
    size_t line;
    std::optional<int64_t> metres, cella;
  } cases[] = {
      {true, 0, {}, {}},
      {true, 1, 27000, 540},
      {true, 2, 16400, 329},
      {true, 3, {}, {}},
      {true, 4, {}, {}},
      {false, 0, 3530, 72},
      {false, 1, {}, {}},
      {false, 2, {}, {}},
      {false, 3, 3500, 71},
      {false, 4, {}, {}},
      {true, 1, 27000, 540},  // a line key in the line
                              // description only:
      {false, 1, {}, {}},     // the train's line 1 holds no position
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + (c.line_description ? " line" : " train"));
    const std::optional<ShowInView> m =
        entry_on_line(c.line_description ? line : train, c.line, c.line_description);
    ASSERT_EQ(m.has_value(), c.metres.has_value());
    if (!m) continue;
    EXPECT_EQ(m->metres, *c.metres);
    EXPECT_EQ(m->cella, *c.cella);
  }
  // A line key read in a train description holds nothing there.
  EXPECT_FALSE(entry_on_line(line, 1, false));
}

}  // namespace
}  // namespace sc::lsp
