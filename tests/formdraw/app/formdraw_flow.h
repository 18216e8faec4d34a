#ifndef TESTS_FORMDRAW_APP_FORMDRAW_FLOW_H_
#define TESTS_FORMDRAW_APP_FORMDRAW_FLOW_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formdraw/app/formdraw_actions.h"
#include "formdraw/app/main_menu.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"
#include "tests/support/temp_dir.h"

namespace formdraw {

// XDG_STATE_HOME set to `path` while this lives.
class StateFolder {
 public:
  explicit StateFolder(const std::string& path) {
    if (const char* old = std::getenv("XDG_STATE_HOME")) old_ = old;
    setenv("XDG_STATE_HOME", path.c_str(), 1);
  }
  ~StateFolder() {
    if (old_) {
      setenv("XDG_STATE_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
  }
  StateFolder(const StateFolder&) = delete;
  StateFolder& operator=(const StateFolder&) = delete;

 private:
  std::optional<std::string> old_;
};

// The program's main sequence with its own menu actions, driven by key
// presses in a scratch directory of its own.
class FormdrawFlowTest : public ::testing::Test {
 protected:
  // Runs the program on the presses, which must all be used up. Keeps the
  // screens seen before each press.
  void run(std::string presses) {
    const size_t count = test_support::parse_keys(presses).size();
    test_support::KeyScript script(console, presses);
    FormdrawActions actions(model);
    EXPECT_TRUE(formdraw_main_sequence(p, actions));
    EXPECT_EQ(script.used(), count);
    shown = script.shown();
  }

  // The screen on which press i was typed.
  const platform::Screen& at_press(size_t i) const { return shown.at(i); }

  // The file-name dialog offers this directory's name in capitals.
  test_support::TempDir dir{"files-test"};
  test_support::InDirectory in_dir{dir.path()};
  // Rescue copies of other runs stay out of the screens.
  StateFolder state{dir / "state"};
  platform::ScriptedConsole console;
  platform::Platform p{console};
  LayoutModel model;
  std::vector<platform::Screen> shown;
};

}  // namespace formdraw

#endif  // TESTS_FORMDRAW_APP_FORMDRAW_FLOW_H_
