/*
 * Turns key scripts into input for a ScriptedConsole and keeps the screens between them. type_keys
 * queues plain characters as bytes and looks a name in braces up in the scan codes, then in the
 * character codes, and last as Ctrl with a letter. ScriptSteps queues its first script at once and
 * leaves the rest to the console's idle handler.
 */
#include "tests/platform/interactive/key_script.h"

#include <map>
#include <stdexcept>

namespace platform {

namespace {

// std::less<> lets find take the string_view cut from the script without building a std::string.
const std::map<std::string, int, std::less<>>& scan_codes() {
  static const std::map<std::string, int, std::less<>> codes = {
      {"Up", 72},    {"Down", 80},   {"Left", 75}, {"Right", 77}, {"Home", 71},   {"End", 79},
      {"PgUp", 73},  {"PgDn", 81},   {"Ins", 82},  {"Del", 83},   {"^Left", 115}, {"^Right", 116},
      {"^End", 117}, {"^Home", 119}, {"F1", 59},   {"F2", 60},    {"F3", 61},     {"F4", 62},
      {"F5", 63},    {"F6", 64},     {"F7", 65},   {"F8", 66},    {"F9", 67},     {"F10", 68},
  };
  return codes;
}

const std::map<std::string, int, std::less<>>& char_codes() {
  static const std::map<std::string, int, std::less<>> codes = {
      {"Enter", 13}, {"Esc", 27}, {"Bs", 8}, {"Tab", 9}, {"{", '{'}, {"}", '}'}};
  return codes;
}

}  // namespace

void type_keys(ScriptedConsole& console, std::string_view script) {
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      console.type_byte(static_cast<uint8_t>(script[i]));
      continue;
    }
    // Starting at i + 2 makes a name at least one character long, so that {}} gives the name } and
    // types a closing brace.
    size_t close = script.find('}', i + 2);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed key name");
    std::string_view name = script.substr(i + 1, close - i - 1);
    // The loop's ++i then steps past the closing brace.
    i = close;
    if (auto it = scan_codes().find(name); it != scan_codes().end()) {
      console.key(static_cast<uint8_t>(it->second));
    } else if (auto ch = char_codes().find(name); ch != char_codes().end()) {
      console.type_byte(static_cast<uint8_t>(ch->second));
    } else if (name.size() == 2 && name[0] == '^' && name[1] >= 'A' && name[1] <= 'Z') {
      // Ctrl with a letter is its place in the alphabet: ^A gives 1 and ^Z gives 26.
      console.type_byte(static_cast<uint8_t>(name[1] - 'A' + 1));
    } else {
      throw std::invalid_argument("unknown key name " + std::string(name));
    }
  }
}

ScriptSteps::ScriptSteps(ScriptedConsole& console, std::vector<std::string> steps)
    : steps_(std::move(steps)) {
  if (!steps_.empty()) type_keys(console, steps_[0]);
  // The handler holds this, so the object must stay where it is for as long as the console may
  // wait for input.
  console.set_idle_handler([this](ScriptedConsole& c) {
    // Kept before the next script is queued, so entry i shows the effect of script i. Waits after
    // the last script still add screens.
    screens_.push_back(c.screen());
    if (next_ < steps_.size()) type_keys(c, steps_[next_++]);
  });
}

}  // namespace platform
