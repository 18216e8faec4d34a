/*
 * Checks the window stack through Platform: which window is current, which is in front, what the
 * composed screen shows and when it reaches the console. Being current and being in front are
 * separate: output, the cursor and removal go by the current window, while overlapping cells show
 * the front one. Later tests cover the input side, with characters pushed back, pastes and a
 * script that runs out. Most tests share the fixture's console and platform; the error table makes
 * its own pair for each case.
 */
#include "platform/screen/window_stack.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"

namespace platform {
namespace {

// The console is declared before the platform built on it, so it is constructed first and
// destroyed last.
class WindowStackTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
  Platform p{console};

  const Screen& shown() { return p.screen(); }
  std::string row(int r) { return shown().row_text(r); }
};

TEST_F(WindowStackTest, RemovingAWindowShowsExactlyWhatWasUnderIt) {
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  p.write_text("background text");
  // Copied, because the reference from shown() would not preserve the earlier cells.
  Screen before = shown();
  p.open_window({.number = 81,
                 .screen_attr = 0x17,
                 .frame_attr = 0x17,
                 .title = "Menu",
                 .col = 3,
                 .height = 5,
                 .width = 20});
  // The menu's top border starts at column 3 and so covers part of the 15-character text.
  EXPECT_NE(row(0), before.row_text(0));
  p.remove_window();
  EXPECT_EQ(shown().cells, before.cells);
  EXPECT_EQ(p.current_window(), 11);
}

TEST_F(WindowStackTest, TextWrittenToACoveredWindowIsKeptUntilItComesToTheFront) {
  p.open_window({.number = 1, .screen_attr = 0x07, .height = 3, .width = 20});
  p.open_window({.number = 2, .screen_attr = 0x70, .height = 3, .width = 20});
  // Both windows cover the same cells, so only the stacking order decides which text and attribute
  // row 0 shows.
  p.switch_window(1);  // current, but still behind window 2
  EXPECT_EQ(p.current_window(), 1);
  p.write_text("hidden");
  EXPECT_EQ(row(0).substr(0, 6), "      ");
  EXPECT_EQ(shown().at(0, 0).attr, 0x70);
  p.select_window(1);  // to the front
  EXPECT_EQ(row(0).substr(0, 6), "hidden");
  EXPECT_EQ(shown().at(0, 0).attr, 0x07);
}

TEST_F(WindowStackTest, SelectAndSwitchFindTheNewestWindowOfANumber) {
  p.open_window({.number = 5, .screen_attr = 0x07, .height = 1, .width = 10});
  p.write_text("older");
  p.open_window({.number = 5, .screen_attr = 0x07, .row = 1, .height = 1, .width = 10});
  p.write_text("newer");
  p.open_window({.number = 6, .screen_attr = 0x07, .row = 2, .height = 1, .width = 10});
  // Two windows have number 5; the row tells them apart, 0 for the older and 1 for the newer.
  p.select_window(5);
  EXPECT_EQ(p.window_params().row, 1);
  p.remove_window();  // the newer 5
  // Removal makes the front window current, not the other window with the same number.
  EXPECT_EQ(p.current_window(), 6);
  p.select_window(5);
  EXPECT_EQ(p.window_params().row, 0);
}

TEST_F(WindowStackTest, MakeCurrentTakesThatVeryWindowEvenWhenANewerHasItsNumber) {
  p.open_window({.number = 5, .screen_attr = 0x07, .height = 1, .width = 10});
  // Taken while this window is current, because its number will soon no longer single it out.
  const Window* older = p.windows().current_or_null();
  p.open_window({.number = 5, .screen_attr = 0x07, .row = 1, .height = 1, .width = 10});
  p.open_window({.number = 6, .screen_attr = 0x07, .row = 2, .height = 1, .width = 10});
  p.windows().make_current(older);
  EXPECT_EQ(p.window_params().row, 0);
  EXPECT_EQ(p.windows().windows().back()->number(), 6);  // order unchanged
  // Removes the older 5, which is current, although 6 is in front. Had 6 gone instead, the call
  // below would raise no error.
  p.remove_window();
  try {
    p.windows().make_current(older);
    ADD_FAILURE() << "a removed window became current";
  } catch (const platform_error& e) {
    EXPECT_EQ(e.code(), kNoSuchWindow);
  }
}

TEST_F(WindowStackTest, ErrorCodes) {
  struct Case {
    const char* name;
    std::function<void(Platform&)> action;
    int code;
  };
  // The limits follow from a 25 x 80 screen: row 20 with height 6 would need 26 rows, and column
  // 75 with width 6 would need 81 columns. A frame takes a row at the top and one at the bottom,
  // so height 2 leaves no interior.
  const Case cases[] = {
      {"remove with no window", [](Platform& q) { q.remove_window(); }, 1209},
      {"select unknown", [](Platform& q) { q.select_window(42); }, 1203},
      {"switch unknown", [](Platform& q) { q.switch_window(42); }, 1203},
      {"window past the bottom",
       [](Platform& q) {
         q.open_window({.number = 1, .screen_attr = 7, .row = 20, .height = 6, .width = 10});
       },
       1201},
      {"window past the right",
       [](Platform& q) {
         q.open_window({.number = 1, .screen_attr = 7, .col = 75, .height = 2, .width = 6});
       },
       1201},
      {"negative row",
       [](Platform& q) {
         q.open_window({.number = 1, .screen_attr = 7, .row = -1, .height = 2, .width = 6});
       },
       1201},
      {"framed without interior",
       [](Platform& q) {
         q.open_window({.number = 1, .screen_attr = 7, .frame_attr = 7, .height = 2, .width = 6});
       },
       1201},
      {"cursor outside",
       [](Platform& q) {
         q.open_window(
             {.number = 1, .screen_attr = 7, .frame_attr = 0x17, .height = 5, .width = 10});
         q.set_cursor(3, 0);  // interior has rows 0..2
       },
       1202},
      {"cursor left of interior",
       [](Platform& q) {
         q.open_window({.number = 1, .screen_attr = 7, .height = 5, .width = 10});
         q.set_cursor(0, -1);
       },
       1202},
  };
  // A new platform for each case, so windows opened by one action can't change the error of the
  // next.
  for (const auto& c : cases) {
    ScriptedConsole con;
    Platform q(con);
    try {
      c.action(q);
      // Reached only if the action returns normally; it records a failure without throwing, so the
      // remaining cases still run.
      ADD_FAILURE() << c.name << ": no error raised";
    } catch (const platform_error& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
    }
  }
}

TEST_F(WindowStackTest, FrameAndCentredTitle) {
  // The far corners are at row 2 + 4 - 1 = 5 and column 10 + 12 - 1 = 21. Between the corners are
  // 10 columns; "Menu" takes 4 and leaves 3 on each side, so the title starts at column 14.
  p.open_window({.number = 81,
                 .screen_attr = 0x07,
                 .frame_attr = 0x17,
                 .title = "Menu",
                 .row = 2,
                 .col = 10,
                 .height = 4,
                 .width = 12});
  const Screen& s = shown();
  EXPECT_EQ(s.at(2, 10).ch, kFrameTopLeft);
  EXPECT_EQ(s.at(2, 21).ch, kFrameTopRight);
  EXPECT_EQ(s.at(5, 10).ch, kFrameBottomLeft);
  EXPECT_EQ(s.at(5, 21).ch, kFrameBottomRight);
  EXPECT_EQ(s.at(3, 10).ch, kFrameVertical);
  // The bytes are the line-drawing characters of code page 437, written as escapes to keep the
  // source independent of its encoding.
  EXPECT_EQ(s.row_text(2).substr(10, 12), "\xDA\xC4\xC4\xC4Menu\xC4\xC4\xC4\xBF");
  // The title has the frame's attribute, the interior that of the screen.
  EXPECT_EQ(s.at(2, 14).attr, 0x17);
  EXPECT_EQ(s.at(3, 11).attr, 0x07);
  // Interior positions start inside the frame.
  p.write_text("ab");
  EXPECT_EQ(shown().row_text(3).substr(11, 2), "ab");
}

TEST_F(WindowStackTest, KeepContentsStartsWithTheScreenUnderIt) {
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  p.write_text("hello world");
  // Columns 6 to 10 lie exactly over "world", so the untouched column 5 marks the window's left
  // edge.
  p.open_window({.number = 19, .screen_attr = 0x30, .col = 6, .height = 1, .width = 5},
                /*keep_contents=*/true);
  p.set_window_attr(0x30);
  EXPECT_EQ(row(0).substr(0, 11), "hello world");
  EXPECT_EQ(shown().at(0, 6).attr, 0x30);
  EXPECT_EQ(shown().at(0, 5).attr, 0x07);
  // The recolouring belonged to the window, so the cell under it has its old attribute back.
  p.remove_window();
  EXPECT_EQ(shown().at(0, 6).attr, 0x07);
}

TEST_F(WindowStackTest, CursorFollowsTheCurrentWindow) {
  p.open_window({.number = 1,
                 .screen_attr = 0x07,
                 .frame_attr = 0x07,
                 .row = 3,
                 .col = 4,
                 .height = 5,
                 .width = 10});
  // Cursor positions count from the interior: row 3 + 1 + 1 = 5 and column 4 + 1 + 2 = 7 on the
  // screen, the middle 1 being the frame.
  p.set_cursor(1, 2);
  EXPECT_EQ(shown().cursor_row, 5);
  EXPECT_EQ(shown().cursor_col, 7);
  EXPECT_EQ(p.get_cursor(), (Position{1, 2}));
  p.show_cursor(false);
  EXPECT_FALSE(shown().cursor_visible);
}

TEST_F(WindowStackTest, ConsoleProgramsWriteLinesWhileNoWindowIsOpen) {
  p.write_text("\n\n Checking mail...");
  p.open_window({.number = 66, .screen_attr = 0x70, .row = 10, .height = 1, .width = 32});
  p.write_text("   Press any key   ");
  p.remove_window();
  // With the last window gone, text goes on in the line output where it stopped; what was written
  // to the window is kept apart.
  p.write_text("   No mail!");
  EXPECT_EQ(console.line_output(), "\n\n Checking mail...   No mail!");
  EXPECT_EQ(console.window_output(), "   Press any key   ");
}

TEST_F(WindowStackTest, ScreenIsPresentedOnlyWhenTheProgramWaitsAndSomethingChanged) {
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  p.write_text("x");
  // Opening and writing only change the composed screen; nothing is sent until the program waits.
  EXPECT_EQ(console.present_count(), 0);
  console.type("ab");
  p.read_char();  // waits: presents
  EXPECT_EQ(console.present_count(), 1);
  EXPECT_EQ(console.text_at(0, 0, 1), "x");
  p.read_char();  // nothing changed: nothing sent
  EXPECT_EQ(console.present_count(), 1);
  p.write_text("y");
  // A delay counts as waiting too, so the changed screen is sent without a key being read.
  p.delay(10);
  EXPECT_EQ(console.present_count(), 2);
  EXPECT_EQ(console.events().back(),
            (ScriptedConsole::Event{ScriptedConsole::Event::kDelay, 10, 0}));
}

TEST_F(WindowStackTest, ReadingPastTheScriptFailsInsteadOfHanging) {
  console.type("a");
  EXPECT_EQ(p.read_char(), 'a');
  // A test whose script is too short thus ends with an exception.
  EXPECT_THROW(p.read_char(), ScriptExhausted);
}

TEST_F(WindowStackTest, UnreadCharactersComeBackLastPushedFirst) {
  console.type("z");
  // An extended key reads as 0 and then its code, so pushing one back takes the code first and the
  // 0 last.
  p.unread_char(72);
  p.unread_char(0);
  EXPECT_TRUE(p.key_waiting());
  EXPECT_EQ(p.read_char(), 0);
  EXPECT_EQ(p.read_char(), 72);
  EXPECT_EQ(p.read_char(), 'z');
  EXPECT_FALSE(p.key_waiting());
}

TEST_F(WindowStackTest, APasteIsDroppedWholeUnlessTakenAndKeysAroundItStay) {
  console.set_type_ahead(true);
  console.type("a");
  // Were it read as typing, this paste would answer with Y and Enter. A plain read_char() skips it
  // whole, while one with kTake returns a single mark and leaves the characters to pasted_text().
  console.paste("Y\nmore");
  console.key(72);
  console.paste("second");
  console.type("b");
  EXPECT_EQ(p.read_char(), 'a');
  EXPECT_TRUE(p.key_waiting());  // the paste waits
  EXPECT_EQ(p.read_char(), 0);   // dropped: the Up after it comes
  EXPECT_EQ(p.read_char(), 72);
  EXPECT_EQ(p.read_char(Platform::Pastes::kTake), Platform::kPasted);
  EXPECT_EQ(p.pasted_text(), "second");  // each mark gets its own text
  EXPECT_EQ(p.read_char(Platform::Pastes::kTake), 'b');
  EXPECT_FALSE(p.key_waiting());

  // Taking pastes must not disturb the two-part reading of an extended key.
  console.key(59);
  EXPECT_EQ(p.read_char(Platform::Pastes::kTake), 0);  // other extended keys as ever
  EXPECT_EQ(p.read_char(Platform::Pastes::kTake), 59);
}

}  // namespace
}  // namespace platform
