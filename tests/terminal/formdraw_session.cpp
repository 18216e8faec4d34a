/*
 * Gives formdraw's tests a shared layout text and two walks through its menus, where each step
 * waits for its prompt before the next key goes out.
 */
#include "tests/terminal/formdraw_session.h"

#include <gtest/gtest.h>

namespace terminal_test {

const std::string kSmallLayout =
    "txtfield(2,0,5,\"Name:\")\r\n"
    "windowsize(10,40)\r\n"
    "windowpos(3,5)\r\n";

void load_by_name(TmuxSession& s, const std::string& name) {
  s.send_text("L");
  ASSERT_TRUE(s.wait_for_text("File name (.SCR): ")) << s.screen();
  s.send_text(name);
  // Returns without waiting for the load's outcome; the caller waits for what it expects.
  s.send_keys({"Enter"});
}

void leave_layout_editor(TmuxSession& s) {
  s.send_keys({"F10"});
  ASSERT_TRUE(s.wait_for_text("Paste buffer Setup")) << s.screen();
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text("Define Import/Export Parameters?")) << s.screen();
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text("Screen definition")) << s.screen();
}

}  // namespace terminal_test
