/*
 * Drives the status line on a scripted console of 25 rows by 80 columns and reads the result back
 * from the screen cells. Each test starts with full-screen window 11 behind the framed window 1,
 * which is current because it was opened last. The calls under test may change row 24 but must
 * leave window 1 current.
 */
#include "formdraw/kit/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/error.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"

namespace formdraw {
namespace {

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    p.open_window({.number = 1,
                   .screen_attr = 0x42,
                   .frame_attr = 0x17,
                   .title = "Form",
                   .row = 2,
                   .col = 2,
                   .height = 10,
                   .width = 40});
  }
  std::string row(int r) { return p.screen().row_text(r); }
  int attr_at(int r, int c) { return p.screen().at(r, c).attr; }

  // Declared before the platform, which is built on it and so has to be destroyed first.
  platform::ScriptedConsole console;
  platform::Platform p{console};
};

TEST_F(StatusLineTest, FillsTheLastRowAndLeavesTheCallersWindowCurrent) {
  show_status_line(p, 0x70, "F1:Hlp F10:End");
  // The text has 14 characters, so 66 blanks complete the 80 columns.
  EXPECT_EQ(row(24), "F1:Hlp F10:End" + std::string(66, ' '));
  for (int c = 0; c < 80; ++c) ASSERT_EQ(attr_at(24, c), 0x70) << c;
  EXPECT_EQ(p.current_window(), 1);
  p.write_text("typed");  // goes to the caller's window, not the status line
  // The frame takes row 2 and column 2, so the first cell inside the window is row 3, column 3.
  EXPECT_EQ(row(3).substr(3, 5), "typed");
  EXPECT_EQ(row(24).substr(0, 6), "F1:Hlp");
}

TEST_F(StatusLineTest, ALongTextIsCutAtTheRightEdge) {
  std::string text(79, '-');
  text += "XYZ";
  show_status_line(p, 0x70, text);
  // Of the 82 characters only 80 fit: the 79 dashes and the X in column 79.
  EXPECT_EQ(row(24), std::string(79, '-') + "X");
  // Row 23 stays blank, so filling the last cell of the screen neither wrapped nor scrolled the
  // text.
  EXPECT_EQ(row(23).substr(0, 3), "   ");
}

TEST_F(StatusLineTest, ANewerStatusLineCoversTheOlderUntilItIsRemoved) {
  show_status_line(p, 0x70, "editor keys");
  show_status_line(p, 0x70, "box keys");
  // The three trailing blanks matter: "box keys" is that much shorter than "editor keys", whose
  // tail must not show through.
  EXPECT_EQ(row(24).substr(0, 11), "box keys   ");
  remove_status_line(p);
  EXPECT_EQ(row(24).substr(0, 11), "editor keys");
  EXPECT_EQ(p.current_window(), 1);
  remove_status_line(p);
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(attr_at(24, 0), 0x07);
  EXPECT_EQ(p.current_window(), 1);
}

TEST_F(StatusLineTest, ToFrontRedrawsItOverAWindowThatCoveredIt) {
  show_status_line(p, 0x70, "editor keys");
  p.open_window({.number = 9,
                 .screen_attr = 0x1F,
                 .frame_attr = 0x1F,
                 .title = "Help",
                 .height = 25,
                 .width = 80});
  EXPECT_NE(row(24).substr(0, 11), "editor keys");
  p.switch_window(1);  // the help window stays in front, the editor is current
  status_line_to_front(p);
  EXPECT_EQ(row(24).substr(0, 11), "editor keys");
  EXPECT_EQ(p.current_window(), 1);
}

TEST_F(StatusLineTest, RemovingOrRaisingAMissingStatusLineIsAWindowError) {
  for (auto op : {remove_status_line, status_line_to_front}) {
    try {
      op(p);
      // Reached only when the call returns normally; it records the failure and lets the loop go
      // on to the other operation.
      ADD_FAILURE() << "no error raised";
    } catch (const platform::platform_error& e) {
      EXPECT_EQ(e.code(), platform::kNoSuchWindow);
    }
  }
}

}  // namespace
}  // namespace formdraw
