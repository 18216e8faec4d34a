/*
 * Turns key scripts into presses and feeds them to a scripted console. Parsing yields a list of
 * presses, which is either queued at once or handed out from the console's idle handler, one press
 * or one whole step per wait. Both handlers save the screen before they send more keys, so each
 * saved screen shows the result of the earlier input.
 */
#include "tests/support/key_script.h"

#include <map>
#include <stdexcept>

namespace test_support {

namespace {

const std::map<std::string, Press, std::less<>>& named_keys() {
  // Built on the first call; std::less<> lets find() take a string_view without building a
  // std::string.
  static const std::map<std::string, Press, std::less<>> keys = [] {
    std::map<std::string, Press, std::less<>> k = {
        {"Enter", {13, -1}},  {"Esc", {27, -1}},    {"Tab", {9, -1}},     {"Bs", {8, -1}},
        {"^Bs", {127, -1}},   {"{", {'{', -1}},     {"}", {'}', -1}},     {"BTab", {0, 15}},
        {"Up", {0, 72}},      {"Down", {0, 80}},    {"Left", {0, 75}},    {"Right", {0, 77}},
        {"Home", {0, 71}},    {"End", {0, 79}},     {"PgUp", {0, 73}},    {"PgDn", {0, 81}},
        {"Ins", {0, 82}},     {"Del", {0, 83}},     {"^Left", {0, 115}},  {"^Right", {0, 116}},
        {"^End", {0, 117}},   {"^PgDn", {0, 118}},  {"^Home", {0, 119}},  {"^PgUp", {0, 132}},
        {"S-Up", {0, 176}},   {"S-Down", {0, 177}}, {"S-Left", {0, 178}}, {"S-Right", {0, 179}},
        {"S-Home", {0, 180}}, {"S-End", {0, 181}},  {"S-PgUp", {0, 182}}, {"S-PgDn", {0, 183}},
    };
    for (int n = 1; n <= 10; ++n) {
      // F1 to F10 give scan codes 59 to 68, and the shifted, Ctrl and Alt rows follow at 84, 94
      // and 104.
      k["F" + std::to_string(n)] = {0, 58 + n};
      k["S-F" + std::to_string(n)] = {0, 83 + n};
      k["^F" + std::to_string(n)] = {0, 93 + n};
      k["A-F" + std::to_string(n)] = {0, 103 + n};
    }
    for (char c = 'A'; c <= 'Z'; ++c)
      k[std::string("^") + c] = {static_cast<uint8_t>(c - 'A' + 1), -1};
    return k;
  }();
  return keys;
}

void press(platform::ScriptedConsole& console, const Press& p) {
  // Tested first, because a paste also has scan -1 and would otherwise be typed as byte 0.
  if (p.paste) {
    console.paste(p.text);
  } else if (p.scan < 0) {
    console.type_byte(p.byte);
  } else {
    console.key(static_cast<uint8_t>(p.scan));
  }
}

}  // namespace

std::vector<Press> parse_keys(std::string_view script) {
  std::vector<Press> out;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      out.push_back({static_cast<uint8_t>(script[i]), -1});
      continue;
    }
    // Starting at i + 2 keeps a brace as the name itself: in "{}}" the search skips the first '}'
    // and the name is "}".
    size_t close = script.find('}', i + 2);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed key name");
    std::string_view name = script.substr(i + 1, close - i - 1);
    if (name.starts_with("Paste:")) {
      out.push_back({0, -1, true, std::string(name.substr(6))});
      i = close;
      continue;
    }
    auto it = named_keys().find(name);
    if (it == named_keys().end()) {
      throw std::invalid_argument("unknown key name " + std::string(name));
    }
    out.push_back(it->second);
    i = close;
  }
  return out;
}

std::string repeat(std::string_view keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

void type_keys(platform::ScriptedConsole& console, std::string_view script) {
  // The whole script is parsed before the first press, so an unknown name throws with nothing
  // queued.
  for (const Press& p : parse_keys(script)) press(console, p);
}

KeyScript::KeyScript(platform::ScriptedConsole& console, std::string_view script)
    : presses_(parse_keys(script)) {
  // The handler keeps this, so the object must outlive the console's calls to it.
  console.set_idle_handler([this](platform::ScriptedConsole& c) {
    if (next_ >= presses_.size()) return;  // the script is over
    shown_.push_back(c.screen());
    press(c, presses_[next_++]);
  });
}

ScriptSteps::ScriptSteps(platform::ScriptedConsole& console, std::vector<std::string> steps)
    : steps_(std::move(steps)) {
  if (!steps_.empty()) type_keys(console, steps_[0]);
  console.set_idle_handler([this](platform::ScriptedConsole& c) {
    screens_.push_back(c.screen());
    // Later steps are parsed only here, so a bad name in one throws during the program's wait.
    if (next_ < steps_.size()) type_keys(c, steps_[next_++]);
  });
}

}  // namespace test_support
