#include "cli/view_link.h"

#include <gtest/gtest.h>

namespace sc {
namespace {

// What the view and the server say to each other reads back as written;
// anything else is no message.
TEST(ViewLink, MessagesReadBackAndMalformedLinesAreRefused) {
  const ShowInView show{3500, 71};
  const std::optional<ShowInView> s = show_in_view(line_of(show));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->metres, 3500);
  EXPECT_EQ(s->cella, 71);
  const OpenInEditor open{"/d/Corvale_Pravena AV_409-.txt", 17, 13, 4};
  EXPECT_EQ(line_of(open), "open 17 13 4 /d/Corvale_Pravena AV_409-.txt");
  const std::optional<OpenInEditor> o = open_in_editor(line_of(open));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->file, open.file);  // a blank in the name kept
  EXPECT_EQ(o->line, 17);
  EXPECT_EQ(o->column, 13);
  EXPECT_EQ(o->width, 4);
  EXPECT_EQ(line_of(OpenInEditor{"/d/a\nb", 1, 1, 1}), "");  // a name a line cannot carry

  for (const char* bad : {"show 3500", "show 3500 71 2", "show x 71", "show 99999999999999999999 1",
                          "shown 1 2", "open 17 13 4", "open 17 13 4 relative.txt",
                          "open 0 13 4 /d/t.txt", "open 17 x 4 /d/t.txt", ""}) {
    EXPECT_FALSE(show_in_view(bad)) << bad;
    EXPECT_FALSE(open_in_editor(bad)) << bad;
  }
}

// Any spelling of a line description's path names one socket.
TEST(ViewLink, OneSocketPerLineDescription) {
  const std::string a = view_socket("/tmp/x/../y/Corvale_linea.txt");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, view_socket("/tmp/y/Corvale_linea.txt"));
  EXPECT_NE(a, view_socket("/tmp/y/Other_linea.txt"));
  EXPECT_LT(a.size(), 100u);  // fits a socket address
}

}  // namespace
}  // namespace sc
