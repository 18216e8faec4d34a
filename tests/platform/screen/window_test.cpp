/*
 * Exercises Window and frame_cell by reading cells back, so no terminal output is needed to judge
 * a result. The fixture builds windows with a null second argument and its own flag, then the
 * tests write, scroll, unframe or reframe and compare whole interior rows as strings. The fitting
 * test ties Window::fitted to the constructor: what one keeps, the other must accept. Frames are
 * checked from WindowParams alone, without opening a window.
 */
#include "platform/screen/window.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/error.h"

namespace platform {
namespace {

// Takes characters only, so attributes need their own checks. Blank cells come back as spaces, so
// an expected string must span the whole interior width, which changes with unframe() and
// reframe().
std::string inner_row(const Window& w, int r) {
  std::string s;
  for (int c = 0; c < w.inner_cols(); ++c) s.push_back(static_cast<char>(w.inner_cell(r, c).ch));
  return s;
}

struct WindowFixture : ::testing::Test {
  // Each window is given this flag's address, so the flag has to outlive it; windows local to a
  // test body do end before the fixture.
  bool dirty = false;
  // Height and width are outer sizes: make(4, 6, 0x17) leaves an interior of 2 by 4, while frame 0
  // leaves all of it.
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
  // Only this ninth character needs a new row, so the scroll happens now: "abcd" is lost and
  // "efgh" moves up.
  w.write("i");
  EXPECT_EQ(inner_row(w, 0), "efgh");
  EXPECT_EQ(inner_row(w, 1), "i   ");
}

TEST_F(WindowFixture, NewlineTabAndCarriageReturn) {
  Window w = make(3, 20);
  // The tab goes from column 2 to column 8. The carriage return erases nothing, so z replaces x
  // and y stays.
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
  // The shorter text must blank the four cells that "abcde" left behind it.
  w.write_field(0, 1, 5, "x");
  EXPECT_EQ(inner_row(w, 0), " x        ");
  EXPECT_EQ(w.inner_cell(0, 2).attr, 0x70);
  EXPECT_EQ(w.inner_cell(0, 1).attr, 0x07);
  EXPECT_EQ(w.cursor_row(), 1);
  EXPECT_EQ(w.cursor_col(), 1);
  w.write_field(1, 8, 10, "abcdef");  // cut at the interior's edge
  EXPECT_EQ(inner_row(w, 1), "        ab");
  // Excess width is cut, but a row past the last one (here rows are 0 and 1) is an error.
  EXPECT_THROW(w.write_field(2, 0, 1, "x"), platform_error);
}

TEST_F(WindowFixture, ScrollMovesContentsAndClearsWhenTheCountIsTooLarge) {
  struct Case {
    int rows, cols;
    std::vector<std::string> expected;
  };
  // Positive counts move the contents up or left, negative ones down or right; a count equal to
  // the window's size, 3, already clears everything.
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
  // The text stays where it was on the screen, so interior cell (0, 0) is now (1, 1).
  EXPECT_EQ(inner_row(w, 1), " ab   ");
  EXPECT_EQ(inner_row(w, 0), "      ");
  w.reframe();
  EXPECT_EQ(w.inner_cols(), 4);
  EXPECT_EQ(inner_row(w, 0), "ab  ");
}

// fitted() gives the nearest geometry a window can have (within the screen
// or some of its rows), and over the whole screen exactly the geometries it
// keeps are the ones a window opens with.
TEST_F(WindowFixture, FittedMovesThenShrinksOntoTheScreenAndKeepsWhatFits) {
  struct Case {
    const char* name;
    int frame;
    int row, col, height, width;                  // asked
    int fit_row, fit_col, fit_height, fit_width;  // fitted
    // bottom is exclusive: 1 and 24 mean rows 1 to 23.
    int top = 0, bottom = kScreenRows;            // the rows fitted into
  };
  // Size is settled before position: -2 by 1 with a frame grows to 3 by 3, then row 24 moves to 22
  // and column 79 to 77.
  const Case cases[] = {
      {"fits", 0x17, 1, 0, 23, 80, 1, 0, 23, 80},
      {"fits at the screen's far corner", 0x17, 22, 77, 3, 3, 22, 77, 3, 3},
      {"below the screen", 0x17, 20, 0, 23, 80, 2, 0, 23, 80},
      {"right of the screen", 0x17, 3, 60, 10, 40, 3, 40, 10, 40},
      {"above and left of it", 0x17, -4, -1, 5, 5, 0, 0, 5, 5},
      {"taller and wider than the screen", 0x17, 5, 5, 30, 100, 0, 0, 25, 80},
      {"too small for a frame", 0x17, 24, 79, -2, 1, 22, 77, 3, 3},
      {"unframed, one cell", 0, 24, 79, 0, 1, 24, 79, 1, 1},
      {"on the screen's first row, rows 1 to 23 asked", 0x17, 0, 0, 3, 3, 1, 0, 3, 3, 1, 24},
      {"on the screen, too tall for rows 1 to 23", 0x17, 0, 0, 25, 80, 1, 0, 23, 80, 1, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowParams asked{
        .frame_attr = c.frame, .row = c.row, .col = c.col, .height = c.height, .width = c.width};
    const WindowParams fit = Window::fitted(asked, c.top, c.bottom);
    EXPECT_EQ(fit.row, c.fit_row);
    EXPECT_EQ(fit.col, c.fit_col);
    EXPECT_EQ(fit.height, c.fit_height);
    EXPECT_EQ(fit.width, c.fit_width);
    EXPECT_NO_THROW(Window(fit, nullptr, &dirty));
    // With fewer rows allowed, fitted() may move a window that the constructor would accept, such
    // as 3 by 3 at row 0, so the equivalence below would not hold.
    if (c.top != 0 || c.bottom != kScreenRows) continue;
    const bool kept = c.row == c.fit_row && c.col == c.fit_col && c.height == c.fit_height &&
                      c.width == c.fit_width;
    if (kept) {
      EXPECT_NO_THROW(Window(asked, nullptr, &dirty));
    } else {
      EXPECT_THROW(Window(asked, nullptr, &dirty), platform_error);
    }
  }
}

// The frame of any size, on the screen or not, as its lines of characters.
TEST(FrameCell, CornersLinesAndTheTitleCentredAndCut) {
  // Width 11 has 9 cells between the corners; "Menu" leaves 5, split 2 and 3. "Edit" is a separate
  // literal because E and d would otherwise extend the hex escape.
  struct Case {
    int height;
    int width;
    std::string title;
    std::string top;
  } cases[] = {
      {3, 12, "Menu", "\xDA\xC4\xC4\xC4Menu\xC4\xC4\xC4\xBF"},
      {3, 11, "Menu", "\xDA\xC4\xC4Menu\xC4\xC4\xC4\xBF"},  // the odd cell goes right
      {3, 6, "Editing",
       "\xDA"
       "Edit\xBF"},  // cut between the corners
      {3, 2, "Editing", "\xDA\xBF"},
      {4, 200, "", "\xDA" + std::string(198, '\xC4') + "\xBF"},  // wider than the screen
  };
  for (const Case& c : cases) {
    const WindowParams params{
        .frame_attr = 0x17, .title = c.title, .height = c.height, .width = c.width};
    std::string top, bottom, sides;
    for (int col = 0; col < c.width; ++col) {
      top.push_back(static_cast<char>(frame_cell(params, 0, col).ch));
      bottom.push_back(static_cast<char>(frame_cell(params, c.height - 1, col).ch));
      EXPECT_EQ(frame_cell(params, 0, col).attr, 0x17);
    }
    for (int row = 1; row < c.height - 1; ++row) {
      sides.push_back(static_cast<char>(frame_cell(params, row, 0).ch));
      sides.push_back(static_cast<char>(frame_cell(params, row, c.width - 1).ch));
    }
    EXPECT_EQ(top, c.top) << c.width << " " << c.title;
    // Widths must be at least 2, or the cast would turn a negative count into a huge one.
    EXPECT_EQ(bottom, "\xC0" + std::string(static_cast<size_t>(c.width - 2), '\xC4') + "\xD9")
        << c.width;
    EXPECT_EQ(sides, std::string(static_cast<size_t>(2 * (c.height - 2)), '\xB3')) << c.width;
  }
}

}  // namespace
}  // namespace platform
