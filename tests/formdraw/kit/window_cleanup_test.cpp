// A kit dialog that fails while it waits for a key (here: the key script runs
// dry) leaves the screen and the window stack as it found them: every window
// it opened for itself goes with the failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formdraw/kit/file_name_dialog.h"
#include "formdraw/kit/line_input.h"
#include "formdraw/kit/menu.h"
#include "formdraw/kit/message_box.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/files/file_name.h"
#include "platform/testing/scripted_console.h"
#include "tests/formdraw/kit/scripted_screen_test.h"
#include "tests/support/temp_dir.h"

namespace formdraw {
namespace {

using test_support::InDirectory;
using test_support::TempDir;

class WindowCleanupTest : public testing::ScriptedScreenTest {};

TEST_F(WindowCleanupTest, ADialogThatFailsWhileWaitingRemovesEveryWindowItOpened) {
  TempDir dir;
  dir.write("a.scr", "a");
  InDirectory in(dir.path());
  const std::vector<std::string> items = {" One ", " Two ", " Three "};
  struct Case {
    const char* name;
    const char* presses;  // read before the script runs dry
    std::function<void(platform::Platform&, LineInputTables&)> run;
  };
  const Case cases[] = {
      {"message box", "", [](auto& p, auto&) { message_box(p, 5, 25, "\n text"); }},
      {"popup menu", "{Down}",
       [&](auto& p, auto&) { popup_menu(p, 3, 3, 0x17, 0x17, items, "Menu", 1); }},
      {"scroll menu", "{Down}",
       [&](auto& p, auto&) { scroll_menu(p, 3, 3, 2, 0x17, 0x17, items, "Menu", 1); }},
      {"line input", "ab",
       [](auto& p, auto& t) { input_line(p, t, 10, 10, 30, 0x17, 0x17, "Name: ", "x"); }},
      {"kept line input", "ab",
       [](auto& p, auto& t) { input_line_keep(p, t, 10, 10, 30, 0x17, 0x17, "Name: ", "x"); }},
      // The prompt stands while the chooser runs below it: both go.
      {"file name and chooser", "{Enter}",
       [](auto& p, auto& t) { ask_file_name(p, t, 10, 10, 0x17, 0x17, "scr", ""); }},
  };
  for (const Case& c : cases) {
    p.write_field(0, 0, 80, c.name);
    const platform::Screen before = p.screen();
    press(c.presses);
    EXPECT_THROW(c.run(p, tables), platform::ScriptExhausted) << c.name;
    EXPECT_EQ(p.windows().count(), 1) << c.name;
    EXPECT_EQ(p.current_window(), kMainWindow) << c.name;
    EXPECT_TRUE(p.screen().cells == before.cells) << c.name;
  }
}

}  // namespace
}  // namespace formdraw
