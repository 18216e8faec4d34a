/*
 * Drives the main menu with scripted key presses and checks the screens it shows and the actions
 * it starts. A Session joins a scripted console, the platform and a RecordingActions object; its
 * run() plays the presses and returns the exit code. Only after run() can shown() be read, as the
 * script is created there; it holds the screen seen before each press. The actions leave text, and
 * on request a window, behind on purpose, so that expect_menu can prove that the menu comes back
 * on a cleared main window.
 */
#include "formdraw/app/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/program.h"
#include "platform/screen/window.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

using test_support::KeyScript;

using platform::Screen;

// Menu actions that record their calls and leave traces in the main window,
// as a real entry leaves its output behind.
class RecordingActions : public MenuActions {
 public:
  // The entries are numbered from 1 in menu order, while expect_menu counts its items from 0.
  bool define_screen_layout(platform::Platform& p) override { return act(p, 1); }
  bool save_screen_layout(platform::Platform& p) override { return act(p, 2); }
  bool load_screen_layout(platform::Platform& p) override { return act(p, 3); }
  bool edit_layout_definition_file(platform::Platform& p) override { return act(p, 4); }

  struct Call {
    int entry;
    int current_window;
    bool menu_on_screen;
  };
  std::vector<Call> calls;
  bool result = true;
  bool leave_window_open = false;

 private:
  bool act(platform::Platform& p, int entry) {
    // The state is noted before the action writes anything. A frame corner still at row 9, column
    // 25 means that the menu was not taken away before the entry ran.
    calls.push_back(
        {entry, p.current_window(), p.screen().at(9, 25).ch == platform::kFrameTopLeft});
    // Row 20 lies below the menu's rows 9 to 14, so the returning menu cannot cover this text;
    // only clearing the main window removes it.
    p.set_cursor(20, 3);
    p.write_text("left behind by entry " + std::to_string(entry));
    // If the program cleared just this small window near the top, the text on row 20 would stay.
    if (leave_window_open)
      p.open_window({.number = 1,
                     .screen_attr = 0x42,
                     .frame_attr = 0x17,
                     .title = "Form",
                     .row = 1,
                     .col = 1,
                     .height = 5,
                     .width = 20});
    return result;
  }
};

// The menu as the user sees it, with the highlight on item `item` (from 0).
void expect_menu(const Screen& s, int item, const std::string& context) {
  SCOPED_TRACE(context);
  EXPECT_EQ(s.at(9, 25).ch, platform::kFrameTopLeft);
  EXPECT_EQ(s.at(14, 53).ch, platform::kFrameBottomRight);
  EXPECT_EQ(s.at(9, 25).attr, 0x17);
  // The frame is 29 columns wide, from 25 to 53. The 17 letters of the title leave 6 on each side,
  // so it starts at 25 + 6 = 31.
  EXPECT_EQ(s.row_text(9).substr(31, 17), "Screen definition");
  const std::vector<std::string>& items = main_menu_items();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.row_text(10 + i).substr(26, items[i].size()), items[i]);
    // Column 52 is the last one inside the frame, so this checks that the highlight spans the full
    // width and not just the item's text.
    EXPECT_EQ(s.at(10 + i, 52).attr, i == item ? 0x70 : 0x07) << "row " << i;
  }
  EXPECT_EQ(s.cursor_row, 10 + item);
  EXPECT_EQ(s.cursor_col, 26);
  // Everything outside the menu is the cleared main window.
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      if (r >= 9 && r <= 14 && c >= 25 && c <= 53) continue;
      // ASSERT leaves this function at the first wrong cell, where EXPECT could report up to 1826
      // of them. The calling test still goes on.
      ASSERT_EQ(s.at(r, c), (platform::Cell{' ', 0x07})) << r << "," << c;
    }
  }
}

// One run of the program's main sequence over a scripted console.
struct Session {
  int run(std::string presses) {
    script = std::make_unique<KeyScript>(console, std::move(presses));
    return platform::run_main_sequence(p, [&] { return formdraw_main_sequence(p, actions); });
  }
  const std::vector<Screen>& shown() const { return script->shown(); }

  // Members are destroyed in reverse order, so the script and the platform go before the console
  // they were given.
  platform::ScriptedConsole console;
  platform::Platform p{console};
  RecordingActions actions;
  std::unique_ptr<KeyScript> script;
};

class MainMenuTest : public ::testing::Test, protected Session {};

TEST_F(MainMenuTest, EscAtOnceEndsTheProgramNormally) {
  EXPECT_EQ(run("{Esc}"), platform::kExitNormal);
  EXPECT_TRUE(actions.calls.empty());
  ASSERT_EQ(shown().size(), 1u);
  expect_menu(shown()[0], 0, "first menu");
  // The main window covers the whole screen, without a frame.
  EXPECT_EQ(p.current_window(), 11);
  const platform::WindowParams main = p.window_params();
  EXPECT_EQ(main.row, 0);
  EXPECT_EQ(main.col, 0);
  EXPECT_EQ(main.height, 25);
  EXPECT_EQ(main.width, 80);
  EXPECT_EQ(main.frame_attr, 0);
  EXPECT_EQ(main.screen_attr, 0x07);
  EXPECT_EQ(p.windows().count(), 1);
  EXPECT_EQ(console.final_output(), "");
}

TEST_F(MainMenuTest, TheMenuMovesWithArrowsHomeAndEnd) {
  EXPECT_EQ(run("{Down}{Down}{End}{Up}{Home}{Esc}"), platform::kExitNormal);
  // Screen i is the one before press i: the start on 0, two Downs to 1 and 2, End to 3, Up to 2
  // and Home to 0.
  const int expected[] = {0, 1, 2, 3, 2, 0};
  ASSERT_EQ(shown().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    expect_menu(shown()[i], expected[i], "after key " + std::to_string(i));
  }
  EXPECT_TRUE(actions.calls.empty());
}

TEST(MainMenuEntriesTest, EveryEntryRunsItsActionAndReturnsToTheMenu) {
  struct Case {
    const char* name;
    std::string choose;
    int entry;
  };
  const Case cases[] = {
      {"Enter on the first", "{Enter}", 1},
      {"D", "d", 1},
      {"Down, Enter", "{Down}{Enter}", 2},
      {"s", "s", 2},
      {"l", "l", 3},
      {"Down, Down, F10", "{Down}{Down}{F10}", 3},
      {"E", "E", 4},
      {"End, Enter", "{End}{Enter}", 4},
  };
  for (bool result : {true, false}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (result ? ", succeeding" : ", failing");
      // Each of the 16 rounds, eight ways to choose times two results, has a session of its own,
      // so calls holds that round's single entry.
      Session session;
      session.actions.result = result;
      std::string presses = c.choose;
      presses += "{Esc}";
      EXPECT_EQ(session.run(presses), platform::kExitNormal) << name;
      const auto& calls = session.actions.calls;
      ASSERT_EQ(calls.size(), 1u) << name;
      EXPECT_EQ(calls[0].entry, c.entry) << name;
      EXPECT_EQ(calls[0].current_window, 11) << name;
      EXPECT_FALSE(calls[0].menu_on_screen) << name;
      // The menu comes back in a cleared window with the first entry highlighted.
      expect_menu(session.shown().back(), 0, name);
    }
  }
}

TEST_F(MainMenuTest, AnEntryThatLeavesAWindowOpenStillGetsACleanMainWindow) {
  actions.leave_window_open = true;
  EXPECT_EQ(run("s{Esc}"), platform::kExitNormal);
  const Screen& back = shown().back();
  EXPECT_EQ(back.at(9, 25).ch, platform::kFrameTopLeft);
  // The text left by entry 2 stood in columns 3 to 24, within the 30 columns checked here.
  EXPECT_EQ(back.row_text(20).substr(0, 30), std::string(30, ' '));
  EXPECT_EQ(back.cursor_row, 10);
}

}  // namespace
}  // namespace formdraw
