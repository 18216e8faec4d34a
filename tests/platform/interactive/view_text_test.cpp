/*
 * Runs view_text() in a framed help window and reads the scrolled text, the cursor and the key
 * help line from captured screens. The fixture opens a background and the help window and builds a
 * text of 40 numbered lines, so a row's number tells how far the text has scrolled. Scripts are
 * queued before view_text() is called, and their last key, Esc or F10, ends it.
 */
#include "platform/interactive/view_text.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"

namespace platform {
namespace {

using test_support::ScriptSteps;
using test_support::type_keys;

// The help window of formdraw: 13 x 58 interior from screen row 6, column 6.
class ViewTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    p.open_window({.number = 9,
                   .screen_attr = 23,
                   .frame_attr = 66,
                   .title = "HELP",
                   .row = 5,
                   .col = 5,
                   .height = 15,
                   .width = 60});
    for (int i = 1; i <= 40; ++i) text_ += "help line " + std::to_string(i) + "\n";
  }

  // The interior row r of the help window as shown after a step.
  std::string help_row(const ScriptSteps& steps, size_t step, int r) {
    return steps.row(step, 6 + r).substr(6, 58);
  }
  // Filled to the full interior width, so characters left over from a longer line would fail the
  // comparison.
  static std::string padded(std::string_view s) {
    std::string out(s);
    out.resize(58, ' ');
    return out;
  }

  ScriptedConsole console;
  Platform p{console};
  std::string text_;
};

TEST_F(ViewTextTest, MovingKeysScrollTheText) {
  ScriptSteps steps(
      console, {"", "{PgDn}", "{^End}", "{^Home}{Down}{Down}", "xyz{Del}{Bs}{Enter}", "{Esc}"});
  view_text(p, text_);
  EXPECT_EQ(help_row(steps, 0, 0), padded("help line 1"));
  EXPECT_EQ(help_row(steps, 0, 12), padded("help line 13"));
  EXPECT_EQ(help_row(steps, 1, 0), padded("help line 14"));
  EXPECT_EQ(help_row(steps, 2, 12), padded(""));  // the empty line after the last one
  EXPECT_EQ(help_row(steps, 2, 11), padded("help line 40"));
  EXPECT_EQ(help_row(steps, 3, 0), padded("help line 1"));
  EXPECT_EQ(steps.screens()[3].cursor_row, 8);
  // Read-only: editing keys change nothing.
  EXPECT_EQ(help_row(steps, 4, 2), padded("help line 3"));
  EXPECT_EQ(help_row(steps, 4, 0), padded("help line 1"));
  EXPECT_EQ(steps.row(0, 24).substr(0, 6), "Arrows");
}

TEST_F(ViewTextTest, FindMovesToTheMatchAndF3ToTheNext) {
  // The capitals show that the search ignores case. The match starts 5 characters into the line,
  // at screen column 6 + 5 = 11.
  ScriptSteps steps(console, {"{^F}LINE 3{Enter}", "{F3}", "{F3}", "{F10}"});
  view_text(p, text_);
  EXPECT_EQ(steps.screens()[0].cursor_row, 8);  // "help line 3", on the third row
  EXPECT_EQ(steps.screens()[0].cursor_col, 11);
  EXPECT_EQ(help_row(steps, 1, 12), padded("help line 30"));  // scrolled down to it
  EXPECT_EQ(steps.screens()[1].cursor_row, 18);
  EXPECT_EQ(steps.screens()[2].cursor_row, 18);  // "help line 31" on the next row
  EXPECT_EQ(help_row(steps, 2, 12), padded("help line 31"));
}

TEST_F(ViewTextTest, LeavesTheWindowCurrentAndRemovesTheKeyHelpLine) {
  // The second pass uses the same platform, so it also shows that the viewer can be opened again
  // after Esc.
  for (const char* leave : {"{Esc}", "{F10}"}) {
    type_keys(console, leave);
    view_text(p, "short");
    EXPECT_EQ(p.current_window(), 9) << leave;
    EXPECT_EQ(p.windows().count(), 2) << leave;
    EXPECT_EQ(p.screen().row_text(24), std::string(80, ' ')) << leave;
  }
}

TEST_F(ViewTextTest, EmptyTextAndNoKeyHelpLine) {
  p.key_help_line(false);
  // With no text the movement keys have nowhere to go, and the cursor stays on the first interior
  // cell.
  ScriptSteps steps(console, {"{Down}{PgDn}{^End}{End}", "{Esc}"});
  view_text(p, "");
  for (int r = 0; r < 13; ++r) EXPECT_EQ(help_row(steps, 0, r), padded("")) << r;
  EXPECT_EQ(steps.row(0, 24), std::string(80, ' '));
  EXPECT_EQ(steps.screens()[0].cursor_row, 6);
  EXPECT_EQ(steps.screens()[0].cursor_col, 6);
}

}  // namespace
}  // namespace platform
