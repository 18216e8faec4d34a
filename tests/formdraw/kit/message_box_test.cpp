/*
 * Shows a message box over a dotted screen and checks it twice: while it waits for a key and after
 * it has closed. message_box returns only once it gets input, so an idle handler on the scripted
 * console copies the waiting screen and then supplies the press or mouse button that ends the
 * call.
 */
#include "formdraw/kit/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/screen/window.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"

namespace formdraw {
namespace {

using platform::Screen;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    for (int r = 0; r < 25; ++r) p.write_field(r, 0, 80, std::string(80, '.'));
    // A position away from the corner makes a restored cursor distinguishable from a reset one.
    // The snapshot is taken after it.
    p.set_cursor(3, 4);
    before = p.screen();
  }

  platform::ScriptedConsole console;
  platform::Platform p{console};
  Screen before;
};

TEST_F(MessageBoxTest, CoversItsRectangleWhileWaitingAndRestoresItAfterAnyKey) {
  struct Case {
    const char* name;
    std::string press;
    bool mouse;
  };
  const Case cases[] = {
      {"Enter", "{Enter}", false},
      {"a letter", "x", false},
      {"an extended key", "{F1}", false},
      {"Esc", "{Esc}", false},
      {"a mouse button", {}, true},
      {"a key after a paste, which is no key", "{Paste:x}{Enter}", false},
  };
  for (const Case& c : cases) {
    Screen waiting;
    bool waited = false;
    console.set_mouse_present(c.mouse);
    console.set_idle_handler([&](platform::ScriptedConsole& con) {
      // The handler may run again while the box waits; only the first run copies the screen and
      // sends input.
      if (waited) return;
      waited = true;
      waiting = con.screen();
      if (c.mouse) {
        // The first state has no button down and the second has one at the same place, so the
        // change of button is the only event.
        con.mouse(0, 320, 96);
        con.mouse(1, 320, 96);
      } else {
        test_support::type_keys(con, c.press);
      }
    });
    message_box(p, 5, 25, "\n Help file missing!");
    // Without a run of the handler, `waiting` would hold no picture to compare.
    ASSERT_TRUE(waited) << c.name;

    // Rows 5 to 10, columns 25 to 56; nothing outside.
    for (int r = 0; r < 25; ++r) {
      for (int col = 0; col < 80; ++col) {
        bool inside = r >= 5 && r <= 10 && col >= 25 && col <= 56;
        if (!inside) {
          ASSERT_EQ(waiting.at(r, col), before.at(r, col)) << c.name << r << "," << col;
        }
      }
    }
    EXPECT_EQ(waiting.at(5, 25).ch, platform::kFrameTopLeft) << c.name;
    EXPECT_EQ(waiting.at(5, 25).attr, 0x04) << c.name;
    // The frame ends at row 9; row 10 below it carries the prompt over the full 32 columns.
    EXPECT_EQ(waiting.at(9, 56).ch, platform::kFrameBottomRight) << c.name;
    // The newline that opens the message leaves the first interior row blank and puts the text on
    // row 7.
    EXPECT_EQ(waiting.row_text(6).substr(26, 30), std::string(30, ' ')) << c.name;
    EXPECT_EQ(waiting.row_text(7).substr(26, 30), " Help file missing!" + std::string(11, ' '))
        << c.name;
    EXPECT_EQ(waiting.at(7, 27).attr, 0x20) << c.name;
    EXPECT_EQ(waiting.row_text(10).substr(25, 32), "   Press any key   " + std::string(13, ' '))
        << c.name;
    EXPECT_EQ(waiting.at(10, 56).attr, 0x70) << c.name;
    EXPECT_FALSE(waiting.cursor_visible) << c.name;

    const Screen& after = p.screen();
    EXPECT_EQ(after.cells, before.cells) << c.name;
    EXPECT_TRUE(after.cursor_visible) << c.name;
    EXPECT_EQ(after.cursor_row, 3) << c.name;
    EXPECT_EQ(after.cursor_col, 4) << c.name;
    EXPECT_EQ(p.current_window(), 11) << c.name;
    // Input left over would reach the next case and close its box early.
    EXPECT_FALSE(console.input_left()) << c.name;
  }
}

}  // namespace
}  // namespace formdraw
