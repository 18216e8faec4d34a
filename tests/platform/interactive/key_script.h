#ifndef TESTS_PLATFORM_INTERACTIVE_KEY_SCRIPT_H_
#define TESTS_PLATFORM_INTERACTIVE_KEY_SCRIPT_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/scripted_console.h"
#include "platform/screen/screen.h"

namespace platform {

// Queues the key presses of a script: characters stand for themselves and
// names in braces for the other keys: {Up} {Down} {Left} {Right} {Home} {End}
// {PgUp} {PgDn} {Ins} {Del} {^Left} {^Right} {^Home} {^End} {F1}..{F10}
// {Enter} {Esc} {Bs} {Tab}, and {^A}..{^Z} for Ctrl with a letter.
void type_keys(ScriptedConsole& console, std::string_view script);

// Runs scripts one after the other: the first is queued now, and each time
// the program waits with nothing left to read, the screen it shows is kept
// and the next script is queued. screens()[i] is the screen after script i.
class ScriptSteps {
 public:
  ScriptSteps(ScriptedConsole& console, std::vector<std::string> steps);
  const std::vector<Screen>& screens() const { return screens_; }
  std::string row(size_t step, int row) const { return screens_.at(step).row_text(row); }

 private:
  std::vector<std::string> steps_;
  size_t next_ = 1;
  std::vector<Screen> screens_;
};

}  // namespace platform

#endif  // TESTS_PLATFORM_INTERACTIVE_KEY_SCRIPT_H_
