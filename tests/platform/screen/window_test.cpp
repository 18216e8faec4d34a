#include "platform/screen/window.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"

namespace platform {
namespace {

std::string inner_row(const Window& w, int r) {
  std::string s;
  for (int c = 0; c < w.inner_cols(); ++c) s.push_back(static_cast<char>(w.inner_cell(r, c).ch));
  return s;
}

struct WindowFixture : ::testing::Test {
  bool dirty = false;
  Window make(int height, int width, int frame = 0) {
    return Window(WindowParams{1, 0x07, frame, "", 0, 0, height, width}, nullptr, &dirty);
  }
};

TEST_F(WindowFixture, WriteWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  Window w = make(2, 4);
  w.write("abcdef");
  EXPECT_EQ(inner_row(w, 0), "abcd");
  EXPECT_EQ(inner_row(w, 1), "ef  ");
  w.write("gh");  // fills the last row exactly: no scroll yet
  EXPECT_EQ(inner_row(w, 0), "abcd");
  w.write("i");
  EXPECT_EQ(inner_row(w, 0), "efgh");
  EXPECT_EQ(inner_row(w, 1), "i   ");
}

TEST_F(WindowFixture, NewlineTabAndCarriageReturn) {
  Window w = make(3, 20);
  w.write("ab\tc\nxy\rz");
  EXPECT_EQ(inner_row(w, 0), "ab      c           ");
  EXPECT_EQ(inner_row(w, 1), "zy                  ");
  EXPECT_EQ(w.cursor_row(), 1);
  EXPECT_EQ(w.cursor_col(), 1);
}

TEST_F(WindowFixture, WriteFieldPadsCutsAndKeepsAttributesAndCursor) {
  Window w = make(2, 10);
  w.set_field_attr(0, 2, 3, 0x70);
  w.set_cursor(1, 1);
  w.write_field(0, 1, 5, "abcdefgh");
  EXPECT_EQ(inner_row(w, 0), " abcde    ");
  w.write_field(0, 1, 5, "x");
  EXPECT_EQ(inner_row(w, 0), " x        ");
  EXPECT_EQ(w.inner_cell(0, 2).attr, 0x70);
  EXPECT_EQ(w.inner_cell(0, 1).attr, 0x07);
  EXPECT_EQ(w.cursor_row(), 1);
  EXPECT_EQ(w.cursor_col(), 1);
  w.write_field(1, 8, 10, "abcdef");  // cut at the interior's edge
  EXPECT_EQ(inner_row(w, 1), "        ab");
  EXPECT_THROW(w.write_field(2, 0, 1, "x"), platform_error);
}

TEST_F(WindowFixture, ScrollMovesContentsAndClearsWhenTheCountIsTooLarge) {
  struct Case {
    int rows, cols;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, 0, {"def", "ghi", "   "}}, {-1, 0, {"   ", "abc", "def"}},
      {0, 1, {"bc ", "ef ", "hi "}}, {0, -2, {"  a", "  d", "  g"}},
      {3, 0, {"   ", "   ", "   "}}, {0, -3, {"   ", "   ", "   "}},
  };
  for (const auto& c : cases) {
    Window w = make(3, 3);
    w.write("abcdefghi");
    w.scroll(c.rows, c.cols);
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(inner_row(w, r), c.expected[r]) << c.rows << "," << c.cols;
  }
}

TEST_F(WindowFixture, UnframeGivesTheFrameCellsToTheInterior) {
  Window w = make(4, 6, 0x17);
  w.write("ab");
  EXPECT_EQ(w.inner_rows(), 2);
  w.unframe();
  EXPECT_EQ(w.inner_rows(), 4);
  EXPECT_EQ(inner_row(w, 1), " ab   ");
  EXPECT_EQ(inner_row(w, 0), "      ");
  w.reframe();
  EXPECT_EQ(w.inner_cols(), 4);
  EXPECT_EQ(inner_row(w, 0), "ab  ");
}

}  // namespace
}  // namespace platform
