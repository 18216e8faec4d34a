/*
 * Checks the layout helpers of the menus with tables of values, then runs popup_menu and
 * scroll_menu on a scripted console. A menu call does not return until a key ends it, so the
 * fixture first installs a KeyScript, which supplies the presses and keeps the screen as it stood
 * before each one. Once the call is back, the tests look at the choice, the presses used and the
 * kept screens. Choices count from 1 and Esc gives 0, while view tops, rows and offsets count from
 * 0.
 */
#include "formdraw/kit/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formdraw/kit/window_geometry.h"
#include "platform/platform.h"
#include "platform/screen/window.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

using test_support::KeyScript;

using platform::Screen;

// The capitals D, S, L and E occur once each in the list, so a hot letter picks exactly one item.
// The last item is the longest with 27 characters and sets the interior width that the window
// tests reckon with.
const std::vector<std::string> kFour = {"Define screen layout", "Save screen layout",
                                        "Load screen layout", "Edit layout definition file"};

// Positions are those of the whole screen, so a caller reading inside a menu adds one for the
// frame.
std::string text(const Screen& s, int row, int col, int length) {
  return s.row_text(row).substr(col, length);
}

TEST(WindowGeometryTest, HighlightAttributeSwapsColoursKeepsIntensityDropsBlink) {
  // Bits 0 to 2 trade places with bits 4 to 6, bit 3 stays and bit 7 is cleared. 0x1E is
  // foreground 6 with intensity on background 1; it becomes foreground 1 with intensity on
  // background 6, which is 0x69.
  const std::pair<int, int> cases[] = {
      {0x07, 0x70}, {0x17, 0x71}, {0x70, 0x07}, {0x1E, 0x69},
      {0x0F, 0x78}, {0x8F, 0x78}, {0xF1, 0x17}, {0x00, 0x00},
  };
  for (auto [attr, bar] : cases) EXPECT_EQ(highlight_attribute(attr), bar) << attr;
}

// Attribute 0 means no frame and leaves the size as given. Any of the nonzero ones here adds a
// cell on each side, so 4 x 27 grows to 6 x 29.
TEST(WindowGeometryTest, FramedSizeAddsTheFrame) {
  EXPECT_EQ(framed_size(0, 4, 27), (FramedSize{4, 27}));
  EXPECT_EQ(framed_size(0x17, 4, 27), (FramedSize{6, 29}));
  EXPECT_EQ(framed_size(0x0F, 1, 40), (FramedSize{3, 42}));
}

TEST(WindowGeometryTest, PlaceWindowMovesAWindowThatWouldPassAnEdge) {
  platform::ScriptedConsole console;
  platform::Platform p{console};
  struct Case {
    int row, col, height, width;
    platform::Position expected;
  };
  // On 25 rows and 80 columns a 6 x 29 window can start no lower than row 25 - 6 = 19 and no
  // further right than column 80 - 29 = 51. Each coordinate is limited on its own.
  const Case cases[] = {
      {9, 25, 6, 29, {9, 25}},   {18, 50, 6, 29, {18, 50}},
      {19, 51, 6, 29, {19, 51}},  // ends exactly at the edges: the same place
      {22, 25, 6, 29, {19, 25}},  // only the row moves
      {9, 70, 6, 29, {9, 51}},    // only the column moves
      {24, 79, 6, 29, {19, 51}},  // both
      {0, 0, 25, 80, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_window(p, c.row, c.col, c.height, c.width), c.expected)
        << c.row << "," << c.col;
  }
}

TEST(HotLetterMatchTest, UpperCaseAnywhereFirstThenLowerCaseFirstCharacter) {
  const std::vector<std::string> telephone = {" Enable telephone dialing ",
                                              " Disable telephone dialing "};
  const std::vector<std::string> fruit = {"apple",
                                          "Banana",
                                          "cherry",
                                          "date",
                                          "eXit",
                                          "xylophone",
                                          "Item 2",
                                          "\x8E"
                                          "rger"};
  struct Case {
    const std::vector<std::string>* items;
    uint8_t c;
    std::optional<int> expected;
  };
  // The capital is looked for in the whole of every item before a small first character counts.
  // 'c' finds no C anywhere, so "cherry" answers with 2. A digit has no case and is found as it
  // is, in "Item 2".
  const Case cases[] = {
      {&telephone, 'd', 1},  // the capital D of "Disable"
      {&telephone, 'D', 1},
      {&telephone, 'e', 0},
      {&telephone, 't', std::nullopt},  // no capital T, and every item starts with a blank
      {&telephone, ' ', std::nullopt},  // a blank never matches
      {&fruit, 'b', 1},
      {&fruit, 'a', 0},  // no capital A: the item that starts with a
      {&fruit, 'A', 0},
      {&fruit, 'c', 2},
      {&fruit, 'x', 4},  // the capital X of "eXit" wins over "xylophone"
      {&fruit, '2', 6},
      {&fruit, 0x84, 7},  // a-umlaut finds the capital A-umlaut
      {&fruit, 'q', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(hot_letter_match(c.c, *c.items), c.expected) << c.c;
}

TEST(NormalizeViewTest, KeepsTheHighlightInsideTheWindow) {
  struct Case {
    int top, off;
    MenuView expected;
  };
  // 30 items, 10 rows.
  const Case cases[] = {
      {0, 0, {0, 0}},    {0, 9, {0, 9}},   {0, 10, {1, 9}},   {0, 18, {9, 9}},
      {0, -1, {0, 0}},   {5, -1, {4, 0}},  {25, -3, {22, 0}}, {3, -10, {0, 0}},
      {20, 10, {20, 9}}, {0, 40, {20, 9}}, {20, 9, {20, 9}},
  };
  // top + off is the index of the highlighted item, and it is kept while it lies in the list: 0 +
  // 18 becomes 9 + 9, scrolling just enough to bring the item onto the last row. An index outside
  // the list goes to the nearest end, so 40 becomes 29 = 20 + 9 and 3 - 10 becomes 0.
  for (const Case& c : cases) {
    EXPECT_EQ(normalize_view(c.top, c.off, 30, 10), c.expected) << c.top << "," << c.off;
  }
  EXPECT_EQ(normalize_view(0, 5, 3, 3), (MenuView{0, 2}));  // fewer items than rows
}

// Keys given to a menu that starts on item `initial`, and the item it
// returns (0 for Esc).
struct KeyCase {
  const char* name;
  std::string presses;
  int initial;
  int choice;
};

// A menu over a background window, driven by a key script.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    // Each row gets a letter of its own, so a cell put back on the wrong row shows up as a
    // difference. The snapshot has to follow these writes, because expect_restored() compares with
    // it.
    for (int r = 0; r < 25; ++r) p.write_field(r, 0, 80, std::string(80, 'a' + r % 26));
    background = p.screen();
  }

  int popup(std::string presses, int initial = 0, const std::vector<std::string>& items = kFour,
            int row = 9, int col = 25, std::string_view title = "Screen definition") {
    // The script must be in place before the menu runs, since the menu waits for keys inside the
    // call.
    script = std::make_unique<KeyScript>(console, std::move(presses));
    std::optional<int> choice = popup_menu(p, row, col, 7, 0x17, items, title, initial);
    EXPECT_TRUE(choice.has_value());
    // -1 can be no real choice, so a missing result also fails the caller's comparison instead of
    // passing for Esc.
    return choice.value_or(-1);
  }

  int scroll(std::string presses, int initial, const std::vector<std::string>& items,
             int max_rows = 10, int row = 2, int col = 10) {
    script = std::make_unique<KeyScript>(console, std::move(presses));
    std::optional<int> choice =
        scroll_menu(p, row, col, max_rows, 0x17, 0x0F, items, "List", initial);
    EXPECT_TRUE(choice.has_value());
    return choice.value_or(-1);
  }

  // The rows of the menu's interior (frame at row0, col0) highlighted on a screen.
  std::vector<int> highlighted(const Screen& s, int row0, int col0, int rows, int width, int bar) {
    std::vector<int> result;
    // A row counts only if its whole interior width has the bar's attribute. Comparing the list
    // with a single row therefore also proves that no second bar was left behind after a move.
    for (int r = 0; r < rows; ++r) {
      bool all = true;
      for (int c = 0; c < width; ++c) all = all && s.at(row0 + 1 + r, col0 + 1 + c).attr == bar;
      if (all) result.push_back(r);
    }
    return result;
  }

  void expect_restored() {
    EXPECT_EQ(p.screen().cells, background.cells);
    EXPECT_EQ(p.current_window(), 11);
    // A count of 1 shows that the menu's window was closed and not just painted over.
    EXPECT_EQ(p.windows().count(), 1);
  }

  // Each case through `menu` (popup or scroll): its choice, every press
  // used, and the screen as it was before.
  void expect_choices(std::span<const KeyCase> cases,
                      const std::function<int(const KeyCase&)>& menu) {
    for (const KeyCase& c : cases) {
      EXPECT_EQ(menu(c), c.choice) << c.name;
      // Equal counts mean that the menu did not end before the last press. parse_keys counts
      // presses, not characters, so "{Down}{Enter}" is two.
      EXPECT_EQ(script->used(), test_support::parse_keys(c.presses).size()) << c.name;
      expect_restored();
    }
  }

  platform::ScriptedConsole console;
  platform::Platform p{console};
  Screen background;
  // Replaced by each popup() and scroll(), so shown() and used() describe the latest menu only.
  std::unique_ptr<KeyScript> script;
};

TEST_F(MenuTest, PopupKeys) {
  // For 'l' the first two items hold only the small l of "layout"; the capital in "Load" decides,
  // which gives 3 without Enter. All four items are visible, so PgDn and PgUp reach the ends just
  // as End and Home do.
  const KeyCase cases[] = {
      {"Esc at once", "{Esc}", 0, 0},
      {"Esc after moving", "{Down}{Down}{Esc}", 0, 0},
      {"Enter takes the first", "{Enter}", 0, 1},
      {"Down, Enter", "{Down}{Enter}", 0, 2},
      {"F10 takes the highlighted item", "{Down}{Down}{F10}", 0, 3},
      {"Up on the first item stays", "{Up}{Up}{Enter}", 0, 1},
      {"Down on the last item stays", "{End}{Down}{Down}{Enter}", 0, 4},
      {"End", "{End}{Enter}", 0, 4},
      {"PgDn", "{PgDn}{Enter}", 0, 4},
      {"Home", "{End}{Home}{Enter}", 0, 1},
      {"PgUp", "{End}{PgUp}{Enter}", 0, 1},
      {"hot letter chooses at once", "l", 0, 3},
      {"hot letter upper case", "{Down}E", 0, 4},
      {"hot letter without a match", "x{Enter}", 2, 2},
      {"blank is no hot letter", " {Enter}", 0, 1},
      {"other keys change nothing", "{Tab}{F1}{Left}\x01{Down}{Enter}", 0, 2},
      {"a paste is dropped whole, hot letters and all", "{Paste:l\nE\r}{Down}{Enter}", 0, 2},
      {"initial 2", "{Enter}", 2, 2},
      {"initial 4", "{Up}{Enter}", 4, 3},
      {"initial below range", "{Enter}", -3, 1},
      {"initial beyond the last", "{Enter}", 9, 4},
  };
  expect_choices(cases, [&](const KeyCase& c) { return popup(c.presses, c.initial); });
}

TEST_F(MenuTest, PopupWindowPlaceFrameTitleAndHighlight) {
  popup("{Down}{Esc}");
  // Two presses give two screens: the first before Down, the second before Esc.
  const Screen& first = script->shown()[0];
  // W = 27 (the longest item), so the window is 6 x 29 at row 9, column 25.
  EXPECT_EQ(first.at(9, 25).ch, platform::kFrameTopLeft);
  // The right edge is 25 + 29 - 1 = 53 and the bottom row 9 + 6 - 1 = 14.
  EXPECT_EQ(first.at(9, 53).ch, platform::kFrameTopRight);
  EXPECT_EQ(first.at(14, 25).ch, platform::kFrameBottomLeft);
  EXPECT_EQ(first.at(14, 53).ch, platform::kFrameBottomRight);
  EXPECT_EQ(first.at(9, 25).attr, 0x17);
  // The title has 17 characters, so it starts at 25 + (29 - 17) / 2 = 31.
  EXPECT_EQ(text(first, 9, 31, 17), "Screen definition");  // centred in the top line
  EXPECT_EQ(first.at(9, 54).ch, 'j');                      // the background beside it
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(text(first, 10 + i, 26, 27), kFour[i] + std::string(27 - kFour[i].size(), ' '));
  }
  // The bar is the item attribute 0x07 with its colours swapped. It spans the full 27 columns,
  // blanks after a short item included.
  EXPECT_EQ(highlighted(first, 9, 25, 4, 27, 0x70), std::vector<int>{0});
  EXPECT_EQ(first.at(11, 26).attr, 0x07);
  // The cursor rests on the first interior cell of the highlighted row and follows the bar down in
  // the second screen.
  EXPECT_EQ(first.cursor_row, 10);
  EXPECT_EQ(first.cursor_col, 26);
  const Screen& second = script->shown()[1];
  EXPECT_EQ(highlighted(second, 9, 25, 4, 27, 0x70), std::vector<int>{1});
  EXPECT_EQ(second.cursor_row, 11);
}

TEST_F(MenuTest, ALongTitleWidensTheWindow) {
  const std::string title = "A title longer than every item";  // 30: W = 34
  popup("{Esc}", 0, {"one", "two"}, 3, 5, title);
  const Screen& s = script->shown()[0];
  EXPECT_EQ(s.at(3, 5).ch, platform::kFrameTopLeft);
  // The title's length plus 4 exceeds both items, so the interior is 34 wide and the frame 36,
  // which puts the right corner 35 columns after the left one.
  EXPECT_EQ(s.at(3, 5 + 35).ch, platform::kFrameTopRight);
  EXPECT_EQ(text(s, 4, 6, 34), "one" + std::string(31, ' '));
  EXPECT_EQ(highlighted(s, 3, 5, 2, 34, 0x70), std::vector<int>{0});
}

TEST_F(MenuTest, AMenuThatWouldPassTheScreenEdgeIsMoved) {
  popup("{Esc}", 0, kFour, 22, 70);
  const Screen& s = script->shown()[0];
  // 6 x 29: moved to row 19, column 51.
  EXPECT_EQ(s.at(19, 51).ch, platform::kFrameTopLeft);
  EXPECT_EQ(s.at(24, 79).ch, platform::kFrameBottomRight);
  EXPECT_EQ(text(s, 20, 52, 20), kFour[0]);
}

TEST_F(MenuTest, AnEmptyListIsNoMenu) {
  // No value at all differs from the 0 of Esc, so a caller can tell an empty list from a cancelled
  // menu. No script is installed because no key may be waited for.
  EXPECT_FALSE(popup_menu(p, 9, 25, 7, 0x17, {}, "Nothing", 0).has_value());
  EXPECT_FALSE(scroll_menu(p, 9, 25, 10, 7, 0x17, {}, "Nothing", 0).has_value());
  expect_restored();
}

std::vector<std::string> numbered(int n) {
  std::vector<std::string> items;
  for (int i = 1; i <= n; ++i) items.push_back("entry " + std::to_string(i));
  // Needs n of at least 25, as items 3 and 25 are overwritten in place. Theirs are the only
  // capitals in the list, so 'a' and 'z' each lead to one item.
  items[2] = "Apple";   // item 3
  items[24] = "Zebra";  // item 25
  return items;
}

TEST_F(MenuTest, ScrollKeys) {
  const std::vector<std::string> items = numbered(30);
  // PgDn first takes the bar to the last visible row, item 10, and from there moves the view by 9
  // rows, so one item stays in sight and the next stop is 19. PgUp mirrors this: from item 30 it
  // goes to the top row, item 21.
  const KeyCase cases[] = {
      {"Esc", "{Esc}", 3, 0},
      {"Esc after scrolling", "{PgDn}{PgDn}{Esc}", 0, 0},
      {"Enter", "{Enter}", 3, 3},
      {"F10", "{Down}{F10}", 3, 4},
      {"Up at the top stays", "{Up}{Up}{Enter}", 1, 1},
      {"Down at the bottom stays", "{Down}{Down}{Enter}", 30, 30},
      {"Home", "{Down}{Home}{Enter}", 12, 1},
      {"End", "{End}{Enter}", 1, 30},
      {"PgDn once", "{PgDn}{Enter}", 1, 10},
      {"PgDn twice", "{PgDn}{PgDn}{Enter}", 1, 19},
      {"PgDn past the end", "{End}{PgUp}{PgDn}{PgDn}{Enter}", 1, 30},
      {"PgUp", "{End}{PgUp}{Enter}", 1, 21},
      {"PgUp past the start", "{PgDn}{PgDn}{PgUp}{PgUp}{PgUp}{Enter}", 1, 1},
      {"hot letter below the view", "z", 1, 25},
      {"hot letter above the view", "{End}a", 1, 3},
      {"hot letter in the view", "a", 1, 3},
      {"no match", "q{Enter}", 5, 5},
      {"initial 0", "{Enter}", 0, 1},
      {"initial beyond the last", "{Enter}", 99, 30},
      {"other keys", "{Tab}{F1}{Left}{Enter}", 4, 4},
  };
  expect_choices(cases, [&](const KeyCase& c) { return scroll(c.presses, c.initial, items); });
}

// The items shown on each row of a 10-row scroll menu at row 2, column 10.
std::vector<std::string> shown_items(const Screen& s, int width) {
  std::vector<std::string> rows;
  for (int r = 0; r < 10; ++r) {
    std::string t = text(s, 3 + r, 11, width);
    // Cuts the padding so that rows compare equal to the bare items. For a blank row
    // find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an empty string.
    rows.push_back(t.substr(0, t.find_last_not_of(' ') + 1));
  }
  return rows;
}

std::vector<std::string> slice(const std::vector<std::string>& items, int top) {
  // top + 10 must not pass the end of the list; with 30 items the largest top is 20.
  return {items.begin() + top, items.begin() + top + 10};
}

TEST_F(MenuTest, ScrollMenuPagesAndScrollsOnlyWhenTheHighlightLeavesTheWindow) {
  const std::vector<std::string> items = numbered(30);
  const int w = 8;  // "List" + 4 = 8 = the longest item
  scroll("{PgDn}{PgDn}{Down}{Up}z{Esc}", 1, items);
  // The loop below indexes five screens, so a shorter list has to stop the test here. The closing
  // {Esc} is never read.
  ASSERT_EQ(script->shown().size(), 5u);  // the hot letter ended the menu
  struct Step {
    int top;
    int row;
  };
  // The second PgDn moves the view to top 9, Down on the last row scrolls by one to top 10, and Up
  // moves only the bar.
  const Step steps[] = {{0, 0}, {0, 9}, {9, 9}, {10, 9}, {10, 8}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Screen& s = script->shown()[i];
    EXPECT_EQ(shown_items(s, w), slice(items, steps[i].top)) << "step " << i;
    EXPECT_EQ(highlighted(s, 2, 10, 10, w, 0x71), std::vector<int>{steps[i].row}) << "step " << i;
    EXPECT_EQ(s.cursor_row, 3 + steps[i].row) << "step " << i;
  }
}

TEST_F(MenuTest, AnInitialItemBeyondTheViewIsShownOnTheLastRow) {
  const std::vector<std::string> items = numbered(30);
  scroll("{Esc}", 99, items);
  EXPECT_EQ(shown_items(script->shown()[0], 8), slice(items, 20));
  EXPECT_EQ(highlighted(script->shown()[0], 2, 10, 10, 8, 0x71), std::vector<int>{9});
  // Item 15 has index 14, which is top 5 plus row 9.
  scroll("{Esc}", 15, items);
  EXPECT_EQ(shown_items(script->shown()[0], 8), slice(items, 5));
  EXPECT_EQ(highlighted(script->shown()[0], 2, 10, 10, 8, 0x71), std::vector<int>{9});
}

TEST_F(MenuTest, ScrollMenuRowsAreTheSmallerOfItemsAndMaximumButAtLeastOne) {
  struct Case {
    int items, max_rows, rows;
  };
  const Case cases[] = {{3, 10, 3}, {30, 10, 10}, {30, 1, 1}, {30, 0, 1}, {30, -4, 1}};
  for (const Case& c : cases) {
    // Built with 30 entries and cut afterwards, because numbered() writes to item 25.
    std::vector<std::string> items = numbered(30);
    items.resize(c.items);
    // Down from item 1 gives 2 even with a single row, where the view has to scroll to show it.
    EXPECT_EQ(scroll("{Down}{Enter}", 1, items, c.max_rows), 2) << c.max_rows;
    const Screen& s = script->shown()[0];
    EXPECT_EQ(s.at(2 + c.rows + 1, 10).ch, platform::kFrameBottomLeft) << c.max_rows;
    expect_restored();
  }
}

}  // namespace
}  // namespace formdraw
