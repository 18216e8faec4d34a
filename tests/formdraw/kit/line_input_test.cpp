/*
 * Exercises single-line text entry at two levels: edit_string applied directly to a string, then
 * the whole prompt run against a scripted console. In the prompt tests a key script is installed
 * first, the prompt call reads it to the end, and the test then compares the returned text with
 * the screens kept in script->shown(), where entry i is the screen just before press i. The insert
 * or overwrite mode lives in the fixture's tables, so it carries over from one prompt to the next
 * within a test.
 */
#include "formdraw/kit/line_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formdraw/kit/window_numbers.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/formdraw/kit/key_printer.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

using test_support::KeyScript;

using platform::Screen;

// The input the tests ask for: "Name: " and a 14-column field in a framed
// window at (2, 15), 20 columns inside; the field's screen columns are 22-35.
constexpr int kRow = 2, kCol = 15, kWidth = 20;
constexpr int kScreenAttr = 0x0F, kFrameAttr = 0x0C;
constexpr char kPrompt[] = "Name: ";
// Follows from the values above: row 2 + 1 for the frame is 3, column 15 + 1 for the frame + 6 for
// the prompt is 22, and 20 inner columns less those 6 leave 14. A change to the prompt or the
// window needs a change here too.
constexpr int kFieldRow = 3, kFieldCol = 22, kFieldLength = 14;

// Returns all 14 columns, trailing blanks included, so a shorter text has to be compared with its
// padding.
std::string field_text(const Screen& s) { return s.row_text(kFieldRow).substr(kFieldCol, 14); }

class LineInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The prompt needs a window to return to; tests check that this one is current again once the
    // prompt's own window is gone.
    p.open_window({.number = kMainWindow, .screen_attr = 0x07, .height = 25, .width = 80});
  }

  // Each call replaces the script, so shown() and used() afterwards speak of the latest call
  // alone. The script stays in the fixture because the tests read it after the prompt has
  // returned.
  std::optional<std::string> input(std::string presses, std::string_view initial) {
    script.emplace(console, std::move(presses));
    return input_line(p, tables, kRow, kCol, kWidth, kScreenAttr, kFrameAttr, kPrompt, initial);
  }

  // The order matters: the platform is built on the console, and the script, declared last, is
  // destroyed while the console still exists.
  platform::ScriptedConsole console;
  platform::Platform p{console};
  LineInputTables tables;
  std::optional<KeyScript> script;
};

TEST(EditStringTest, InsertsReplacesAndDeletesPaddingWithBlanksBeyondTheEnd) {
  struct Case {
    Key key;
    int i;
    const char* text;
    bool insert;
    // No value means the key is not handled as an edit here, or the index is negative. A Del at or
    // beyond the end is still handled and gives the text back unchanged.
    std::optional<std::string> expected;
  };
  const Key x = Key::character('x');
  const Key del = Key::plain(KeyKind::del);
  // With index 5 in "ABC", two blanks fill positions 3 and 4 and the x lands at 5. Backspace
  // yields no value here, although it does delete within the prompt, as the next test shows.
  const Case cases[] = {
      {x, 1, "ABC", true, "AxBC"},
      {x, 1, "ABC", false, "AxC"},
      {x, 0, "ABC", true, "xABC"},
      {x, 3, "ABC", true, "ABCx"},
      {x, 3, "ABC", false, "ABCx"},
      {x, 5, "ABC", true, "ABC  x"},
      {x, 5, "ABC", false, "ABC  x"},
      {x, 0, "", false, "x"},
      {del, 1, "ABC", true, "AC"},
      {del, 2, "ABC", false, "AB"},
      {del, 3, "ABC", false, "ABC"},
      {del, 7, "ABC", true, "ABC"},
      {Key::plain(KeyKind::bdel), 1, "ABC", true, std::nullopt},
      {Key::fkey(8), 1, "ABC", true, std::nullopt},
      {x, -1, "ABC", true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit_string(c.key, c.i, c.text, c.insert), c.expected)
        << key_name(c.key) << " at " << c.i << " in " << c.text << (c.insert ? " ins" : " ovr");
  }
}

TEST_F(LineInputTest, KeysEditTheText) {
  struct Case {
    const char* name;
    const char* initial;
    bool insert_mode;
    std::string presses;
    std::optional<std::string> expected;
  };
  // A character replaces the whole offer only as the very first key. Any other key before it, even
  // one that does nothing such as Tab or Left at the first column, turns it into an ordinary edit:
  // "x" gives "x", but "{Left}x" gives "xBC". Ctrl+Arrow cases count in fives: 0 to 5, Right to 6,
  // back to 1, so x overwrites the B.
  const Case cases[] = {
      {"Enter keeps the offer", "ABC", false, "{Enter}", "ABC"},
      {"F10 accepts like Enter", "ABC", false, "{F10}", "ABC"},
      {"Esc cancels", "ABC", false, "x{Esc}", std::nullopt},
      {"a first character replaces the offer", "ABC", false, "x{Enter}", "x"},
      {"later characters go on typing", "ABC", false, "xyz{Enter}", "xyz"},
      {"Right then a character overwrites", "ABC", false, "{Right}x{Enter}", "AxC"},
      {"Right then a character inserts", "ABC", true, "{Right}x{Enter}", "AxBC"},
      {"Ins as first key keeps the offer and toggles", "ABC", false, "{Ins}x{Enter}", "xABC"},
      {"Del removes the character under the cursor", "ABC", false, "{Right}{Del}{Enter}", "AC"},
      {"Del beyond the end does nothing", "ABC", false, "{End}{Del}{Right}{Del}{Enter}", "ABC"},
      {"Backspace removes the character before", "ABC", false, "{End}{Bs}{Enter}", "AB"},
      {"Backspace at the first column does nothing", "ABC", false, "{Bs}{Enter}", "ABC"},
      {"Ctrl+Backspace empties", "ABC", false, "{^Bs}{Enter}", ""},
      {"F8 brings the offer back", "ABC", false, "{^Bs}{F8}{Enter}", "ABC"},
      {"F8 after typing over the offer", "ABC", false, "x{F8}{Enter}", "ABC"},
      {"F8 without an offer does nothing", "", false, "q{F8}{Enter}", "q"},
      {"typing three columns behind the end pads with blanks", "ABC", false,
       "{End}{Right}{Right}x{Enter}", "ABC  x"},
      {"Ctrl+Right moves five columns", "ABCDEFGH", false, "{^Right}x{Enter}", "ABCDExGH"},
      {"Ctrl+Left moves five back", "ABCDEFGH", false, "{^Right}{Right}{^Left}x{Enter}",
       "AxCDEFGH"},
      {"Left at the first column stays", "ABC", false, "{Left}x{Enter}", "xBC"},
      {"Home goes back to the start", "ABC", false, "{End}{Home}x{Enter}", "xBC"},
      {"keys without a meaning are ignored", "ABC", false, "{Tab}x{Enter}", "xBC"},
      {"the first key is a character after all", "", true, "ab{Enter}", "ab"},
      // Pasted text: its first line is inserted at the cursor, in either
      // mode; as the first key it replaces the offer, as typing does.
      {"a paste first replaces the offer", "*.SCR", false, "{Paste:address.scr}{Enter}",
       "address.scr"},
      {"a paste is inserted, also in overwrite mode", "ABCD", false, "{Right}{Paste:12}{Enter}",
       "A12BCD"},
      {"the cursor ends behind the paste", "ABC", false, "{End}{Paste:xy}z{Enter}", "ABCxyz"},
      {"only the first line, a tab as a blank", "AB", false, "{End}{Paste:1\t2\nnext line}{Enter}",
       "AB1 2"},
      {"a paste behind the end pads with blanks", "AB", true, "{End}{Right}{Paste:x}{Enter}",
       "AB x"},
      {"a paste longer than the field scrolls it", "", false,
       "{Paste:abcdefghijklmnopqrstuvwxyz}!{Enter}", "abcdefghijklmnopqrstuvwxyz!"},
      {"Esc after a paste cancels", "ABC", false, "{Paste:xyz}{Esc}", std::nullopt},
  };
  for (const Case& c : cases) {
    // Set anew for every case, since an Ins press in an earlier one leaves the mode toggled.
    tables.lineinpinsmode = c.insert_mode;
    EXPECT_EQ(input(c.presses, c.initial), c.expected) << c.name;
    // Equal counts show that the last key ended the prompt and that no earlier one did.
    EXPECT_EQ(script->used(), test_support::parse_keys(c.presses).size()) << c.name;
    // The prompt's window must be closed after a cancel as well as after an accepted text.
    EXPECT_EQ(p.current_window(), kMainWindow) << c.name;
  }
}

TEST_F(LineInputTest, InsertModeChosenInOneInputHoldsForTheNext) {
  EXPECT_FALSE(tables.lineinpinsmode);  // overwrite at program start
  EXPECT_EQ(input("{Ins}{Enter}", "ABC"), "ABC");
  EXPECT_TRUE(tables.lineinpinsmode);
  EXPECT_EQ(input("{Right}x{Enter}", "ABC"), "AxBC");
  // Ins switches back to overwriting, so x takes the place of B instead of going before it.
  EXPECT_EQ(input("{Ins}{Right}x{Enter}", "ABC"), "AxC");
  EXPECT_FALSE(tables.lineinpinsmode);
}

TEST_F(LineInputTest, ShowsPromptAndFieldAndRestoresTheScreen) {
  // Fills the row the field will cover, so that both the window's extent and the restored text can
  // be seen.
  p.write_field(3, 0, 80, std::string(80, '#'));
  const Screen before = p.screen();
  EXPECT_EQ(input("{Right}{Enter}", "ABC"), "ABC");
  const Screen& shown = script->shown()[0];
  EXPECT_EQ(shown.row_text(kFieldRow).substr(16, 20), "Name: ABC           ");
  EXPECT_EQ(shown.at(kFieldRow, 16).attr, kScreenAttr);
  EXPECT_EQ(shown.at(2, 15).attr, kFrameAttr);
  // Columns 0 to 14 lie left of the frame and must stay untouched.
  EXPECT_EQ(shown.row_text(kFieldRow).substr(0, 15), std::string(15, '#'));
  EXPECT_EQ(shown.cursor_row, kFieldRow);
  EXPECT_EQ(shown.cursor_col, kFieldCol);
  EXPECT_EQ(script->shown()[1].cursor_col, kFieldCol + 1);
  EXPECT_EQ(p.screen().row_text(3), before.row_text(3));
}

TEST_F(LineInputTest, KeepLeavesTheWindowAfterEnterButNotAfterEsc) {
  // One script serves both prompts: the first takes "a" and Enter, the second is left with Esc.
  script.emplace(console, "a{Enter}{Esc}");
  EXPECT_EQ(input_line_keep(p, tables, kRow, kCol, kWidth, kScreenAttr, kFrameAttr, kPrompt, ""),
            "a");
  EXPECT_EQ(p.current_window(), kMenuWindow);
  EXPECT_EQ(field_text(p.screen()), "a" + std::string(13, ' '));
  EXPECT_EQ(input_line_keep(p, tables, 5, kCol, kWidth, kScreenAttr, kFrameAttr, "Other: ", "b"),
            std::nullopt);
  EXPECT_EQ(p.current_window(), kMenuWindow);  // the first prompt, still there
  // A kept window is the caller's to remove. One removal leading back to the main window shows
  // that the cancelled prompt left none behind.
  p.remove_window();
  EXPECT_EQ(p.current_window(), kMainWindow);
}

TEST_F(LineInputTest, ALongTextScrollsInTheField) {
  const std::string text = "ABCDEFGHIJKLMNOPQRST";  // 20 characters, the field holds 14
  // The full 20 characters come back, however few of them the field shows.
  EXPECT_EQ(input("{End}{^Left}{^Left}{^Left}{Home}{^Left}{Right}{Enter}", text), text);
  const auto& shown = script->shown();
  EXPECT_EQ(field_text(shown[0]), "ABCDEFGHIJKLMN");
  // End: the tail, the cursor just behind the last character on the last column.
  EXPECT_EQ(field_text(shown[1]), "HIJKLMNOPQRST ");
  EXPECT_EQ(shown[1].cursor_col, kFieldCol + kFieldLength - 1);
  // The field starts at character 7 after End, so the cursor's moves from 20 to 15 and then 10 put
  // it at columns 8 and 3. The next move, to 5, is the one that scrolls.
  EXPECT_EQ(shown[2].cursor_col, kFieldCol + 8);
  EXPECT_EQ(shown[3].cursor_col, kFieldCol + 3);
  // Two columns before the field's start: the text scrolls back by two.
  EXPECT_EQ(field_text(shown[4]), "FGHIJKLMNOPQRS");
  EXPECT_EQ(shown[4].cursor_col, kFieldCol);
  EXPECT_EQ(field_text(shown[5]), "ABCDEFGHIJKLMN");
  // Never before the text's start.
  EXPECT_EQ(field_text(shown[6]), "ABCDEFGHIJKLMN");
  EXPECT_EQ(shown[6].cursor_col, kFieldCol);
}

TEST_F(LineInputTest, TypingPastTheFieldsEndScrollsAndBackspaceAtItsStartDoesNothing) {
  // 16 characters typed: the field shows the last 13 and the cursor behind them.
  std::optional<std::string> got = input("abcdefghijklmnop{^Left}{^Left}{^Left}{Bs}{Enter}", "");
  // The last Ctrl+Left leaves the cursor on character 1 at the field's first column. Backspace
  // goes by that column, so the "a" scrolled out to the left is kept.
  EXPECT_EQ(got, "abcdefghijklmnop");
  const auto& shown = script->shown();
  EXPECT_EQ(field_text(shown[16]), "defghijklmnop ");
  EXPECT_EQ(shown[16].cursor_col, kFieldCol + kFieldLength - 1);
  // Ctrl+Left three times: to column 8, 3, then 2 before the start (scrolled by 2).
  EXPECT_EQ(field_text(shown[19]), "bcdefghijklmno");
  EXPECT_EQ(shown[19].cursor_col, kFieldCol);
}

TEST_F(LineInputTest, TypedAheadKeysAreTakenWithoutRedrawingAndTheKeptFieldShowsTheResult) {
  console.set_type_ahead(true);
  // All keys are queued before the prompt opens, so no script is used. The n replaces the offer,
  // Left steps from 3 back to 2, and X overwrites the w.
  console.type("new");
  console.key(75);  // Left
  console.type("X\r");
  EXPECT_EQ(
      input_line_keep(p, tables, kRow, kCol, kWidth, kScreenAttr, kFrameAttr, kPrompt, "OLD TEXT"),
      "neX");
  // With no screens kept per key, the result can only be read from the window that stays open
  // after Enter.
  EXPECT_EQ(field_text(p.screen()), "neX           ");
}

TEST_F(LineInputTest, AWindowThatWouldNotFitIsMovedOnTheScreen) {
  script.emplace(console, "{Enter}");
  EXPECT_EQ(input_line_keep(p, tables, 23, 70, kWidth, kScreenAttr, kFrameAttr, kPrompt, "ABC"),
            "ABC");
  const platform::WindowParams w = p.window_params();
  // The frame makes the window 3 rows by 22 columns, which on a 25 by 80 screen allows row 25 - 3
  // = 22 and column 80 - 22 = 58 at most.
  EXPECT_EQ(w.row, 22);
  EXPECT_EQ(w.col, 58);
  EXPECT_EQ(w.height, 3);
  EXPECT_EQ(w.width, 22);
}

}  // namespace
}  // namespace formdraw
