#ifndef TESTS_FORMDRAW_KIT_SCRIPTED_SCREEN_TEST_H_
#define TESTS_FORMDRAW_KIT_SCRIPTED_SCREEN_TEST_H_

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "formdraw/kit/line_input.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"

namespace formdraw::testing {

// The screen of a dialog test: the scripted console, the platform with the
// program's main window open over the whole screen, the line-input tables,
// and the key script that the dialog under test reads.
class ScriptedScreenTest : public ::testing::Test {
 protected:
  ScriptedScreenTest() {
    p.open_window({.number = kMainWindow, .screen_attr = 0x07, .height = 25, .width = 80});
  }

  // Feeds `presses` to what runs next, one each time it waits for a key.
  void press(std::string_view presses) {
    script.emplace(console, presses);
    pressed_ = test_support::parse_keys(presses).size();
  }
  // The presses of the last script that were not read.
  size_t presses_left() const { return pressed_ - script->used(); }

  platform::ScriptedConsole console;
  platform::Platform p{console};
  LineInputTables tables;
  std::optional<test_support::KeyScript> script;

 private:
  size_t pressed_ = 0;
};

}  // namespace formdraw::testing

#endif  // TESTS_FORMDRAW_KIT_SCRIPTED_SCREEN_TEST_H_
