#include "formdraw/kit/help_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formdraw/kit/status_line.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"
#include "tests/support/temp_dir.h"

namespace formdraw {
namespace {

using test_support::KeyScript;

using test_support::InDirectory;
using test_support::TempDir;

// The help's window: rows 5 to 19, columns 5 to 64, frame included.
constexpr int kTop = 5;
constexpr int kLeft = 5;
constexpr int kInnerTop = kTop + 1;
constexpr int kInnerLeft = kLeft + 1;
constexpr int kInnerRows = 13;
constexpr int kInnerCols = 58;

// As the layout editor calls it: the main window, an editing window with its
// status line in front, and the editing window current.
class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    show_status_line(p, 0x70, "F1:Hlp F10:End");
    p.open_window({.number = 1,
                   .screen_attr = 0x42,
                   .frame_attr = 0x17,
                   .title = "Editing",
                   .row = 1,
                   .height = 23,
                   .width = 80});
    p.write_text("form");
    status_line_to_front(p);
    before = p.screen();
  }

  // Runs show_help with the presses; the screens seen before each one.
  std::vector<platform::Screen> run(std::string presses) {
    const size_t count = test_support::parse_keys(presses).size();
    test_support::KeyScript script(console, presses);
    show_help(p);
    EXPECT_EQ(script.used(), count);
    return script.shown();
  }

  void expect_back_in_the_editor() {
    EXPECT_EQ(p.current_window(), 1);
    EXPECT_EQ(p.windows().count(), 3);
    EXPECT_EQ(p.screen().row_text(24).substr(0, 14), "F1:Hlp F10:End");
    EXPECT_EQ(p.screen().cells, before.cells);
  }

  TempDir dir;
  InDirectory in_dir{dir.path()};
  platform::ScriptedConsole console;
  platform::Platform p{console};
  platform::Screen before;
};

TEST_F(HelpWindowTest, MissingFileShowsTheMessageOverTheEmptyWindowForOneKey) {
  std::vector<platform::Screen> shown = run("x");
  ASSERT_EQ(shown.size(), 1u);
  const platform::Screen& s = shown[0];
  // The empty framed window in its colours (the box hides its title), the
  // box in front of it with the words on its second row.
  EXPECT_EQ(s.at(kTop, kLeft).attr, 66);
  EXPECT_EQ(s.at(kTop + 14, kLeft).attr, 66);
  EXPECT_EQ(s.at(kInnerTop, kInnerLeft), (platform::Cell{' ', 23}));
  EXPECT_EQ(s.row_text(7).substr(25, 32).find("Help file missing!"), 2u);
  EXPECT_NE(s.row_text(10).find("Press any key"), std::string::npos);
  expect_back_in_the_editor();
}

TEST_F(HelpWindowTest, ShowsTheFileInTheViewerUntilEscOrF10) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "help line " + std::to_string(i) + "\r\n";
  dir.write("formdraw.hlp", text);
  for (std::string leave : {"{Esc}", "{F10}"}) {
    std::vector<platform::Screen> shown = run("{PgDn}" + leave);
    ASSERT_EQ(shown.size(), 2u);
    // The first lines fill the window titled HELP; PgDn shows later ones.
    EXPECT_NE(shown[0].row_text(kTop).find("HELP"), std::string::npos);
    EXPECT_EQ(shown[0].row_text(kInnerTop).substr(kInnerLeft, 12), "help line 1 ");
    EXPECT_EQ(shown[0].row_text(kInnerTop + kInnerRows - 1).substr(kInnerLeft, 12), "help line 13");
    // The bottom frame line stays.
    EXPECT_EQ(shown[0].at(kInnerTop + kInnerRows, kInnerLeft).attr, 66);
    EXPECT_EQ(shown[0].row_text(kInnerTop + kInnerRows).find("help"), std::string::npos);
    EXPECT_EQ(shown[1].row_text(kInnerTop).substr(kInnerLeft, 10), "help line ");
    EXPECT_NE(shown[1].row_text(kInnerTop), shown[0].row_text(kInnerTop));
    expect_back_in_the_editor();
  }
}

TEST_F(HelpWindowTest, AnEmptyFileOpensTheViewerOnNothing) {
  dir.write("formdraw.hlp", "");
  std::vector<platform::Screen> shown = run("{Esc}");
  ASSERT_EQ(shown.size(), 1u);
  for (int r = kInnerTop; r < kInnerTop + kInnerRows; ++r) {
    EXPECT_EQ(shown[0].row_text(r).substr(kInnerLeft, kInnerCols), std::string(kInnerCols, ' '));
  }
  EXPECT_EQ(shown[0].row_text(7).find("Help file missing!"), std::string::npos);
  expect_back_in_the_editor();
}

TEST_F(HelpWindowTest, TheFileIsReadAgainEachTime) {
  dir.write("formdraw.hlp", "first text");
  EXPECT_NE(run("{Esc}")[0].row_text(kInnerTop).find("first text"), std::string::npos);
  dir.write("formdraw.hlp", "second text");
  EXPECT_NE(run("{Esc}")[0].row_text(kInnerTop).find("second text"), std::string::npos);
  std::filesystem::remove(dir / "formdraw.hlp");
  EXPECT_NE(run("{Esc}")[0].row_text(7).find("Help file missing!"), std::string::npos);
}

}  // namespace
}  // namespace formdraw
