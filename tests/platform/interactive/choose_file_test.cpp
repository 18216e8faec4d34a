/*
 * Runs the file chooser on scripted keys over a small temporary directory tree and checks the name
 * it returns, the list it draws and the state it leaves behind. The keys have to be queued before
 * the call, since choose_file reads them until a file is chosen or Esc cancels. Tests that care
 * only about the result queue one string of keys. Those that look at the list split the keys into
 * steps and read the screen kept after each step.
 */
#include "platform/interactive/choose_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using test_support::ScriptSteps;
using test_support::type_keys;

namespace fs = std::filesystem;

// A directory with files of several masks and letter cases, a subdirectory
// with files and an empty one, listed in the browse window of the file-name
// dialog: 8 x 48 interior from screen row 14, column 11.
class ChooseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.scr", "A.SCR", "c.txt", "layout.scr", ".hidden.scr"}) touch(name);
    fs::create_directory(tmp_ / "forms");
    fs::create_directory(tmp_ / "Archive");
    touch("forms/in.scr");
    touch("forms/other.txt");
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    // The frame takes one cell on each side, so 10 x 50 at row 13, column 10 leaves 8 x 48 from
    // row 14, column 11. list_row and the attribute checks rely on these numbers.
    p.open_window({.number = 81,
                   .screen_attr = 0x17,
                   .frame_attr = 0x17,
                   .row = 13,
                   .col = 10,
                   .height = 10,
                   .width = 50});
  }
  void touch(const std::string& name) { tmp_.write(name, "x"); }

  // The listing's row r as shown after a step, without the padding.
  static std::string list_row(const ScriptSteps& steps, size_t step, int r) {
    std::string s = steps.row(step, 14 + r).substr(11, 48);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  struct Outcome {
    bool chosen;
    std::string name;
  };
  Outcome choose(std::string_view keys, std::string_view mask = "*.scr") {
    type_keys(console, keys);
    // The name starts with a marker, so a cancelled call that wrote to it would show.
    Outcome out{false, "untouched"};
    out.chosen = choose_file(p, dir_, mask, &out.name);
    return out;
  }

  // Declaration order matters: dir_ is initialized from tmp_ and p from console, so each source
  // must be declared first.
  test_support::TempDir tmp_{"choose_file_test"};
  const std::string& dir_ = tmp_.path();
  ScriptedConsole console;
  Platform p{console};
};

TEST_F(ChooseFileTest, ListsDirectoriesFirstThenMatchingFilesByName) {
  // The empty first step keeps the list as first drawn; the second one ends the dialog.
  ScriptSteps steps(console, {"", "{Esc}"});
  std::string name;
  EXPECT_FALSE(choose_file(p, dir_, "*.scr", &name));
  const std::vector<std::string> expected = {"../",   "Archive/", "forms/",
                                             "A.SCR", "b.scr",    "layout.scr"};
  // Six entries leave rows 6 and 7 blank, which also shows that c.txt and .hidden.scr are not
  // listed. A listed name has one blank before it.
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(list_row(steps, 0, r), r < 6 ? " " + expected[r] : "") << r;
  }
  const Screen& s = steps.screens()[0];
  EXPECT_EQ(s.at(14, 11).attr, 0x71);  // the selected entry
  EXPECT_EQ(s.at(15, 11).attr, 0x17);
  EXPECT_FALSE(s.cursor_visible);
  EXPECT_EQ(s.row_text(24).substr(0, 6), "Arrows");
}

TEST_F(ChooseFileTest, KeysChooseAFile) {
  struct Case {
    const char* name;
    const char* keys;
    const char* chosen;
  };
  // The list opens on ../, so three Downs pass Archive/ and forms/ and reach A.SCR. In the last
  // case going up from forms selects forms again, which is why the next Enter leads straight back
  // into it. The returned name is then plain forms/in.scr, with no trace of the detour.
  const Case cases[] = {
      {"Down to a file", "{Down}{Down}{Down}{Enter}", "A.SCR"},
      {"End and Up", "{End}{Up}{Enter}", "b.scr"},
      {"Home after End", "{End}{Home}{Down}{Down}{Down}{Enter}", "A.SCR"},
      {"PgDn stops at the last", "{PgDn}{PgDn}{Enter}", "layout.scr"},
      {"a typed letter finds the name, case ignored", "L{Enter}", "layout.scr"},
      {"further letters narrow the search", "la{Enter}", "layout.scr"},
      {"the search goes on from the selection", "{Down}{Down}a.{Enter}", "A.SCR"},
      {"a letter nothing starts with changes nothing", "{End}z{Enter}", "layout.scr"},
      {"Backspace shortens the search text", "bx{Bs}{Enter}", "b.scr"},
      {"into a subdirectory", "fo{Enter}{Down}{Enter}", "forms/in.scr"},
      {"into a subdirectory and out again", "fo{Enter}{Home}{Enter}{Enter}{Down}{Enter}",
       "forms/in.scr"},
  };
  for (const auto& c : cases) {
    // A fresh console and platform per case keep leftover keys and windows out of the next one.
    ScriptedConsole con;
    Platform q(con);
    q.open_window({.number = 81,
                   .screen_attr = 0x17,
                   .frame_attr = 0x17,
                   .row = 13,
                   .col = 10,
                   .height = 10,
                   .width = 50});
    type_keys(con, c.keys);
    std::string name;
    EXPECT_TRUE(choose_file(q, dir_, "*.scr", &name)) << c.name;
    EXPECT_EQ(name, c.chosen) << c.name;
  }
}

TEST_F(ChooseFileTest, ANameWithoutMatchBeeps) {
  Outcome out = choose("z{End}{Enter}");
  // Exactly one event: z sounds once, and End and Enter add nothing.
  ASSERT_EQ(console.events().size(), 1u);
  EXPECT_EQ(console.events()[0],
            (ScriptedConsole::Event{ScriptedConsole::Event::kSound, 50, 1000}));
  EXPECT_EQ(out.name, "layout.scr");
}

TEST_F(ChooseFileTest, GoingAboveTheStartGivesTheWayBack) {
  // Up from the start directory selects it in its parent's listing.
  std::string here = fs::path(dir_).filename();
  // Enter on ../ shows the parent. The second Enter goes back down, where the list starts on ../
  // again and three Downs reach A.SCR.
  ScriptSteps steps(console, {"{Enter}", "{Enter}{Down}{Down}{Down}{Enter}"});
  std::string name;
  EXPECT_TRUE(choose_file(p, dir_, "*.scr", &name));
  EXPECT_EQ(name, "../" + here + "/A.SCR");
  const Screen& s = steps.screens()[0];
  int selected_row = -1;
  // The parent may hold other entries, so the selected row is found by its attribute and not by a
  // fixed number.
  for (int r = 14; r < 22; ++r) {
    if (s.at(r, 11).attr == 0x71) selected_row = r;
  }
  ASSERT_NE(selected_row, -1);
  EXPECT_EQ(s.row_text(selected_row).substr(12, here.size() + 1), here + "/");
}

TEST_F(ChooseFileTest, AnEmptyDirectorySaysSo) {
  // Down and Enter open the empty Archive. Enter on ../ then returns with Archive selected, one
  // Down reaches forms, and its first file is one below ../.
  ScriptSteps steps(console, {"{Down}{Enter}", "{Enter}{Down}{Enter}{Down}{Enter}"});
  std::string name;
  EXPECT_TRUE(choose_file(p, dir_, "*.scr", &name));
  EXPECT_EQ(list_row(steps, 0, 0), " ../");
  EXPECT_EQ(list_row(steps, 0, 1), " No files match *.scr");
  EXPECT_EQ(steps.screens()[0].at(15, 11).attr, 0x17);  // not a choice
  EXPECT_EQ(name, "forms/in.scr");
}

TEST_F(ChooseFileTest, EscCancelsAndLeavesTheWindowsAsTheyWere) {
  Screen before = p.screen();
  // Esc is pressed inside forms, so it has to cancel the whole choice and not just go up one
  // level.
  Outcome out = choose("{Down}{Down}{Enter}{Esc}");
  EXPECT_FALSE(out.chosen);
  EXPECT_EQ(out.name, "untouched");
  EXPECT_EQ(p.current_window(), 81);
  EXPECT_EQ(p.windows().count(), 2);
  EXPECT_TRUE(p.screen().cursor_visible);
  EXPECT_EQ(p.screen().row_text(24), before.row_text(24));
}

TEST_F(ChooseFileTest, LongListsScroll) {
  // Twenty files and the three directory entries make 23 for 8 rows. After End the view holds f22
  // to f29; PgUp moves the selection from f29 to f21, which becomes the top row.
  for (int i = 10; i < 30; ++i) touch("f" + std::to_string(i) + ".scr");
  ScriptSteps steps(console, {"{End}", "{PgUp}", "{Home}", "{Esc}"});
  std::string name;
  choose_file(p, dir_, "f*.scr", &name);
  EXPECT_EQ(list_row(steps, 0, 7), " f29.scr");
  EXPECT_EQ(list_row(steps, 0, 0), " f22.scr");
  EXPECT_EQ(steps.screens()[0].at(21, 11).attr, 0x71);
  EXPECT_EQ(list_row(steps, 1, 0), " f21.scr");  // 8 up from the last
  EXPECT_EQ(steps.screens()[1].at(14, 11).attr, 0x71);
  EXPECT_EQ(list_row(steps, 2, 0), " ../");
}

TEST_F(ChooseFileTest, MaskWithADirectoryPartListsThatDirectory) {
  Outcome out = choose("{Down}{Enter}", "FORMS/*.SCR");
  EXPECT_TRUE(out.chosen);
  EXPECT_EQ(out.name, "forms/in.scr");  // spelt as on disk
}

TEST_F(ChooseFileTest, TheCurrentDirectoryWhenNoneIsGiven) {
  // An empty directory argument stands for the current directory, so the test has to run inside
  // dir_.
  test_support::InDirectory in(dir_);
  type_keys(console, "{Down}{Down}{Down}{Enter}");
  std::string name;
  bool chosen = choose_file(p, "", "*.SCR", &name);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(name, "A.SCR");
}

TEST_F(ChooseFileTest, NoKeyHelpLineWhenSwitchedOff) {
  p.key_help_line(false);
  ScriptSteps steps(console, {"", "{Esc}"});
  std::string name;
  choose_file(p, dir_, "*.scr", &name);
  EXPECT_EQ(steps.row(0, 24), std::string(80, ' '));
}

}  // namespace
}  // namespace platform
