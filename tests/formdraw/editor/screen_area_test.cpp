/*
 * Runs the screen area selection with queued keys and checks the area it returns and the screen it
 * shows meanwhile. The fixture paints a background, and its select helper queues the keys and then
 * makes the call, which lasts until a key that neither moves nor resizes ends it. One test goes
 * through sizes, moves and limits at the screen's edges, the other through the highlight and the
 * restoring of the cells it leaves.
 */
#include "formdraw/editor/screen_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formdraw/kit/window_numbers.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/formdraw/kit/scripted_screen_test.h"
#include "tests/support/key_script.h"

namespace formdraw {

// Lets test failures show areas as "row,col heightxwidth".
void PrintTo(const ScreenArea& a, std::ostream* os) {
  *os << a.row << "," << a.col << " " << a.height << "x" << a.width;
}

namespace {

using test_support::repeat;

using platform::Screen;

class ScreenAreaTest : public testing::ScriptedScreenTest {
 protected:
  void SetUp() override {
    // Each row gets a letter of its own, "a" to "y", so cells put back from the wrong row are
    // noticed.
    for (int r = 0; r < 25; ++r) p.write_field(r, 0, 80, std::string(80, 'a' + r % 26));
  }

  // The keys have to be queued before the call, since the selection reads them until one accepts
  // the area.
  ScreenArea select(ScreenArea start, std::string_view presses) {
    press(presses);
    return select_screen_area(p, start);
  }
};

// Shift with an arrow and the keypad digits a PC gives for it move the area
// alike; the table runs once with each.
struct MoveKeys {
  const char* what;
  std::string left, up, right, down;
};
const MoveKeys kMoveKeys[] = {
    {"Shift+arrows", "{S-Left}", "{S-Up}", "{S-Right}", "{S-Down}"},
    {"keypad digits", "4", "8", "6", "2"},
};

TEST_F(ScreenAreaTest, ArrowsResizeShiftedArrowsMoveAndChangesOffTheScreenAreRefused) {
  for (const MoveKeys& keys : kMoveKeys) {
    const std::string& shift_left = keys.left;
    const std::string& shift_up = keys.up;
    const std::string& shift_right = keys.right;
    const std::string& shift_down = keys.down;
    // The table is built inside the loop because its key strings contain the current way of
    // moving.
    struct Case {
      const char* name;
      ScreenArea start;
      std::string presses;
      ScreenArea expected;
    };
    // Areas are row, column, height, width, and must end within 25 rows and 80 columns. From
    // column 10 with width 20, only 50 of the 60 Rights count, as 10 + 70 = 80. A start outside
    // keeps its size if it can: row 30 becomes 25 - 1 = 24 and column 70 becomes 80 - 20 = 60. A
    // start of 40 by 100 is first cut to 25 by 80, which fits only at (0, 0).
    const Case cases[] = {
        {"Enter at once", {5, 10, 1, 20}, "{Enter}", {5, 10, 1, 20}},
        {"Right grows the width", {5, 10, 1, 20}, "{Right}{Enter}", {5, 10, 1, 21}},
        {"Shift+Right moves right", {5, 10, 1, 20}, shift_right + "{Enter}", {5, 11, 1, 20}},
        {"Up at height 1 is refused", {5, 10, 1, 20}, "{Up}{Enter}", {5, 10, 1, 20}},
        {"Left at width 1 is refused", {5, 10, 3, 1}, "{Left}{Enter}", {5, 10, 3, 1}},
        {"Down grows, Up shrinks", {5, 10, 1, 20}, "{Down}{Down}{Up}{Enter}", {5, 10, 2, 20}},
        {"Shift+Left and Shift+Up move back",
         {5, 10, 1, 20},
         shift_left + shift_up + "{Enter}",
         {4, 9, 1, 20}},
        {"Shift+Down moves down", {5, 10, 1, 20}, shift_down + "{Enter}", {6, 10, 1, 20}},
        {"Shift+Right at the right edge", {5, 60, 1, 20}, shift_right + "{Enter}", {5, 60, 1, 20}},
        {"Right at the right edge", {5, 60, 1, 20}, "{Right}{Enter}", {5, 60, 1, 20}},
        {"the width stops at the screen's edge",
         {5, 10, 1, 20},
         repeat("{Right}", 60) + shift_right + "{Enter}",
         {5, 10, 1, 70}},
        {"Shift+Left and Shift+Up at the top-left corner",
         {0, 0, 2, 2},
         shift_left + shift_up + "{Enter}",
         {0, 0, 2, 2}},
        {"Down and Shift+Down at the bottom",
         {20, 0, 5, 2},
         "{Down}" + shift_down + "{Enter}",
         {20, 0, 5, 2}},
        {"Esc accepts", {5, 10, 1, 20}, "{Right}{Esc}", {5, 10, 1, 21}},
        {"Tab accepts", {5, 10, 1, 20}, "{Right}{Tab}", {5, 10, 1, 21}},
        {"a letter accepts", {5, 10, 1, 20}, "{Right}q", {5, 10, 1, 21}},
        {"another extended key accepts", {5, 10, 1, 20}, "{Right}{F1}", {5, 10, 1, 21}},
        {"Shift+Home accepts", {5, 10, 1, 20}, "{Right}{S-Home}", {5, 10, 1, 21}},
        {"a start off the screen is brought onto it", {30, 70, 1, 20}, "{Enter}", {24, 60, 1, 20}},
        {"a start too large is cut to the screen", {-3, 5, 40, 100}, "{Enter}", {0, 0, 25, 80}},
        {"a start of no size gets one cell", {3, 3, 0, -2}, "{Enter}", {3, 3, 1, 1}},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(select(c.start, c.presses), c.expected) << keys.what << ": " << c.name;
      // The accepting key is used up, even a letter, and no earlier key may have ended the
      // selection, since the keys after it would still be waiting.
      EXPECT_EQ(presses_left(), 0u) << keys.what << ": " << c.name;
      EXPECT_EQ(p.current_window(), kMainWindow) << keys.what << ": " << c.name;
    }
  }
}

TEST_F(ScreenAreaTest, TheAreaShowsTheScreenHighlightedAndMovingRestoresWhatItLeaves) {
  const Screen before = p.screen();
  // The first picture shows the area in columns 10 to 12, the second, after the "6", in columns 11
  // to 13.
  select({5, 10, 2, 3}, "6{Enter}");
  const Screen& first = script->shown()[0];
  const Screen& moved = script->shown()[1];
  // The loops go one cell beyond both areas on every side. Column 10 must fall back to 0x07 after
  // the move and column 13 must turn to 0x30, while the letters stay the same throughout.
  for (int r = 4; r <= 7; ++r) {
    for (int c = 9; c <= 14; ++c) {
      const bool in_first = r >= 5 && r <= 6 && c >= 10 && c <= 12;
      const bool in_moved = r >= 5 && r <= 6 && c >= 11 && c <= 13;
      EXPECT_EQ(first.at(r, c).ch, before.at(r, c).ch) << r << "," << c;
      EXPECT_EQ(moved.at(r, c).ch, before.at(r, c).ch) << r << "," << c;
      EXPECT_EQ(first.at(r, c).attr, in_first ? 0x30 : 0x07) << r << "," << c;
      EXPECT_EQ(moved.at(r, c).attr, in_moved ? 0x30 : 0x07) << r << "," << c;
    }
  }
  // Once the area is accepted the highlight goes too, so the whole screen equals the copy taken
  // before.
  EXPECT_EQ(p.screen().cells, before.cells);
}

}  // namespace
}  // namespace formdraw
