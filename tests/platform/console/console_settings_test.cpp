/*
 * Checks which mouse setting and escape delay ConsoleSettings::from_environment() yields for a
 * table of environments. For each case an Environment object sets the variables, the settings are
 * read while it is alive, and its destructor clears them before the next case starts.
 */
#include "platform/console/console_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Sets the variables for one case and clears them afterwards.
class Environment {
 public:
  explicit Environment(std::vector<std::pair<const char*, const char*>> vars) {
    // Clearing first keeps values inherited from the calling shell, such as STY when the tests run
    // inside GNU screen, out of cases that leave them unset.
    for (const char* name : {"TEXTFORMS_MOUSE", "STY", "ESCDELAY"}) unsetenv(name);
    for (const auto& [name, value] : vars) setenv(name, value, 1);
  }
  ~Environment() {
    for (const char* name : {"TEXTFORMS_MOUSE", "STY", "ESCDELAY"}) unsetenv(name);
  }
};

TEST(ConsoleSettings, MouseInsideGnuScreenAndTheEscapeDelay) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> vars;
    bool mouse;
    int escape_delay_ms;
  } cases[] = {
      {"defaults", {}, true, 100},
      {"mouse off", {{"TEXTFORMS_MOUSE", "off"}}, false, 100},
      {"inside GNU screen", {{"STY", "1234.pts-0.host"}}, false, 100},
      {"inside GNU screen, asked for", {{"STY", "1.x"}, {"TEXTFORMS_MOUSE", "on"}}, true, 100},
      {"ESCDELAY in milliseconds", {{"ESCDELAY", "25"}}, true, 25},
      {"ESCDELAY of 0", {{"ESCDELAY", "0"}}, true, 0},
      {"ESCDELAY that is no number", {{"ESCDELAY", "25ms"}}, true, 100},
      {"ESCDELAY below 0", {{"ESCDELAY", "-5"}}, true, 100},
  };
  // A delay must be wholly numeric and not negative: "25ms" gives 100, not 25, while "0" is kept.
  for (const Case& c : cases) {
    Environment env(c.vars);
    ConsoleSettings s = ConsoleSettings::from_environment();
    EXPECT_EQ(s.mouse, c.mouse) << c.what;
    EXPECT_EQ(s.escape_delay_ms, c.escape_delay_ms) << c.what;
  }
}

}  // namespace
}  // namespace platform
