#ifndef TESTS_SUPPORT_KEY_SCRIPT_H_
#define TESTS_SUPPORT_KEY_SCRIPT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/testing/scripted_console.h"

// Key scripts: the keys a test presses, written as one text. Characters stand
// for themselves ("\r" is Enter too); names in braces stand for the other
// keys: {Enter} {Esc} {Tab} {Bs} (Backspace) {^Bs} (Ctrl+Backspace) {BTab}
// {Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del}
// {^Left} {^Right} {^Home} {^End} {^PgUp} {^PgDn} {F1}..{F10}
// {S-F1}..{S-F10} {^F1}..{^F10} {A-F1}..{A-F10}, {^A}..{^Z} for Ctrl with a letter, and {{}
// and {}} for the braces themselves. {Paste:TEXT} is TEXT pasted into the
// terminal (code page 437, "\n" between lines; TEXT holds no '}').
namespace test_support {

// One key press as the BIOS gives it: a character, or 0 and a scan code.
struct Press {
  uint8_t byte = 0;
  int scan = -1;  // -1: a plain character
  bool paste = false;
  std::string text = {};  // of a paste
};

// The presses of a script; throws std::invalid_argument on an unknown name.
std::vector<Press> parse_keys(std::string_view script);

// The script `keys` `times` times over.
std::string repeat(std::string_view keys, int times);

// Queues every press of the script now.
void type_keys(platform::ScriptedConsole& console, std::string_view script);

// Feeds a script's presses one at a time, each when the program waits for a
// key, and keeps the screen the program showed at each wait: shown()[i] is
// the screen just before press i was read.
class KeyScript {
 public:
  KeyScript(platform::ScriptedConsole& console, std::string_view script);
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;

  const std::vector<platform::Screen>& shown() const { return shown_; }
  // How many presses the program read.
  size_t used() const { return next_; }

 private:
  std::vector<Press> presses_;
  size_t next_ = 0;
  std::vector<platform::Screen> shown_;
};

// Runs scripts one after the other: the first is queued now, and each time
// the program waits with nothing left to read, the screen it shows is kept
// and the next script is queued. screens()[i] is the screen after script i.
class ScriptSteps {
 public:
  ScriptSteps(platform::ScriptedConsole& console, std::vector<std::string> steps);
  ScriptSteps(const ScriptSteps&) = delete;
  ScriptSteps& operator=(const ScriptSteps&) = delete;

  const std::vector<platform::Screen>& screens() const { return screens_; }
  std::string row(size_t step, int row) const { return screens_.at(step).row_text(row); }

 private:
  std::vector<std::string> steps_;
  size_t next_ = 1;
  std::vector<platform::Screen> screens_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_KEY_SCRIPT_H_
