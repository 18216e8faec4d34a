/*
 * Drives resize_window() with scripted keys and checks its result, the window's geometry, the
 * composed screen and the window list. The first test runs a table of key strings, each on a lone
 * framed window. The fixture tests put the form among a background, a top line and a status line,
 * where stacking order and cut-off text matter. ScriptSteps captures the screens shown while the
 * call is still running, and the checks on them come after it returns.
 */
#include "platform/interactive/resize_window.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"

namespace platform {
namespace {

using test_support::repeat;
using test_support::ScriptSteps;
using test_support::type_keys;

// Equality over all four numbers lets one EXPECT_EQ check place and size together.
struct Geometry {
  int row, col, height, width;
  bool operator==(const Geometry&) const = default;
};

Geometry geometry_of(const WindowParams& w) { return {w.row, w.col, w.height, w.width}; }

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the rectangle
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << "(" << g.row << ", " << g.col << ", " << g.height << " x " << g.width << ")";
}

TEST(ResizeWindowTest, KeysMoveAndSizeWithinTheScreenAndNeverBelowThreeByThree) {
  struct Case {
    const char* name;
    Geometry start;
    std::string keys;
    bool accepted;
    Geometry expected;
  };
  // Sizes include the frame and the screen is 25 x 80, so a window at row 20, column 70 can grow
  // to 5 x 10 and a 4 x 20 one can move to row 21, column 60. In "2266648" the row goes 5, 7, 6
  // and the column 10, 13, 12.
  const Case cases[] = {
      {"arrows move the bottom-right corner",
       {1, 0, 23, 80},
       repeat("{Up}", 13) + repeat("{Left}", 40) + "{Enter}",
       true,
       {1, 0, 10, 40}},
      {"never smaller than 3 x 3",
       {5, 5, 5, 6},
       repeat("{Up}{Left}", 10) + "{Enter}",
       true,
       {5, 5, 3, 3}},
      {"never past the bottom or right edge",
       {20, 70, 3, 5},
       repeat("{Down}{Right}", 20) + "{Enter}",
       true,
       {20, 70, 5, 10}},
      {"keypad digits move it", {5, 10, 4, 20}, "2266648{Enter}", true, {6, 12, 4, 20}},
      {"Shift+arrows move it",
       {5, 10, 4, 20},
       "{S-Down}{S-Down}{S-Right}{S-Right}{S-Right}{S-Left}{S-Up}{Enter}",
       true,
       {6, 12, 4, 20}},
      {"Shift+arrows stop at the top and left",
       {2, 3, 4, 20},
       repeat("{S-Up}{S-Left}", 10) + "{Enter}",
       true,
       {0, 0, 4, 20}},
      {"moving stops at the top and left",
       {2, 3, 4, 20},
       repeat("84", 10) + "{Enter}",
       true,
       {0, 0, 4, 20}},
      {"moving stops at the bottom and right",
       {2, 3, 4, 20},
       repeat("26", 80) + "{Enter}",
       true,
       {21, 60, 4, 20}},
      {"Esc puts the old geometry back",
       {1, 0, 23, 80},
       "{Up}{Left}88{Esc}",
       false,
       {1, 0, 23, 80}},
      {"other keys do nothing",
       {1, 1, 5, 5},
       "x{F1}{Home}{S-Home}{S-PgDn}{Enter}",
       true,
       {1, 1, 5, 5}},
  };
  for (const auto& c : cases) {
    ScriptedConsole console;
    Platform p(console);
    p.open_window({.number = 1,
                   .screen_attr = 0x42,
                   .frame_attr = 0x17,
                   .title = "Editing screen layout",
                   .row = c.start.row,
                   .col = c.start.col,
                   .height = c.start.height,
                   .width = c.start.width});
    // Queued before the call, which reads until Enter or Esc; each script here ends in one of
    // them.
    type_keys(console, c.keys);
    EXPECT_EQ(resize_window(p), c.accepted) << c.name;
    EXPECT_EQ(geometry_of(p.window_params()), c.expected) << c.name;
    // A helper window left open would raise the count.
    EXPECT_EQ(p.windows().count(), 1) << c.name;
  }
}

class ResizeWindowScreenTest : public ::testing::Test {
 protected:
  // The form covers rows 1 to 10 and columns 0 to 39. Its frame leaves an 8 x 38 interior, so
  // field rows 0 and 7 are the first and last.
  void SetUp() override {
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    p.open_window({.number = 85, .screen_attr = 0x70, .height = 1, .width = 80});
    p.open_window({.number = 83, .screen_attr = 0x70, .row = 24, .height = 1, .width = 80});
    p.write_text("F1:Hlp");
    p.open_window({.number = 1,
                   .screen_attr = 0x42,
                   .frame_attr = 0x17,
                   .title = "Editing screen layout",
                   .row = 1,
                   .height = 10,
                   .width = 40});
    p.write_field(0, 0, 38, "first row of the form");
    p.write_field(7, 0, 38, "last row of the form");
    // The status line is brought to the front while the form stays current.
    p.select_window(83);
    p.switch_window(1);
  }
  // Holds only while the form is at row 1, column 0: its interior then starts at screen row 2,
  // column 1.
  std::string form_row(const Screen& s, int r) { return s.row_text(2 + r).substr(1, 20); }

  ScriptedConsole console;
  Platform p{console};
};

TEST_F(ResizeWindowScreenTest, EscBringsBackTheContentsCutOff) {
  Screen before = p.screen();
  // Six presses each way take 10 x 40 to 4 x 34, so the bottom border lands on screen row 1 + 4 -
  // 1 = 4 and the last field is cut off.
  ScriptSteps steps(console, {repeat("{Up}{Left}", 6), "{Esc}"});
  EXPECT_FALSE(resize_window(p));
  EXPECT_EQ(form_row(steps.screens()[0], 0), "first row of the for");
  EXPECT_EQ(steps.screens()[0].row_text(4).substr(0, 1), "\xC0");  // the frame's new bottom
  EXPECT_EQ(p.screen().cells, before.cells);
  EXPECT_EQ(p.current_window(), 1);
}

TEST_F(ResizeWindowScreenTest, ShrinkingAndGrowingAgainKeepsTheContents) {
  // The height goes 10, 4, 10, and the two 6 keys move column 0 to 2, so the text then starts at
  // column 3, inside the frame.
  type_keys(console, repeat("{Up}", 6) + repeat("{Down}", 6) + "66{Enter}");
  EXPECT_TRUE(resize_window(p));
  EXPECT_EQ(geometry_of(p.window_params()), (Geometry{1, 2, 10, 40}));
  EXPECT_EQ(p.screen().row_text(9).substr(3, 20), "last row of the form");
  EXPECT_EQ(p.current_window(), 1);  // not the status line in front of it
  EXPECT_EQ(p.windows().count(), 4);
  EXPECT_EQ(p.screen().row_text(24).substr(0, 6), "F1:Hlp");
}

TEST_F(ResizeWindowScreenTest, KeyLineIsAtTheBottomUnlessTheWindowCoversIt) {
  // The empty script captures the screen before any key. Fourteen Downs make the height 24, which
  // covers rows 1 to 24. Of the three 8 keys only the first can move the window, to rows 0 to 23,
  // which frees row 24 again.
  ScriptSteps steps(console, {"", repeat("{Down}", 14), repeat("8", 3), "{Enter}"});
  resize_window(p);
  EXPECT_EQ(steps.row(0, 24).substr(0, 60), kResizeKeys);
  EXPECT_EQ(steps.row(1, 0).substr(0, 60), kResizeKeys);  // the window reaches row 24
  EXPECT_EQ(steps.row(1, 24).substr(0, 6), "F1:Hlp");     // in front of the form
  EXPECT_EQ(steps.row(2, 24).substr(0, 60), kResizeKeys);
  EXPECT_FALSE(steps.screens()[0].cursor_visible);
  EXPECT_TRUE(p.screen().cursor_visible);
}

}  // namespace
}  // namespace platform
