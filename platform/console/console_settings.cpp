/*
 * Derives the console settings from environment variables, where an unset variable and an empty
 * one count the same. Words that are not recognised leave a switch at its default.
 */
#include "platform/console/console_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

bool is_off(std::string_view v) {
  return v == "off" || v == "OFF" || v == "Off" || v == "0" || v == "no" || v == "false";
}

bool is_on(std::string_view v) {
  return v == "on" || v == "ON" || v == "On" || v == "1" || v == "yes" || v == "true";
}

}  // namespace

ConsoleSettings ConsoleSettings::from_environment() {
  ConsoleSettings settings;
  const std::string_view mouse = variable("TEXTFORMS_MOUSE");
  const bool in_screen = !variable("STY").empty();
  // STY is set inside GNU screen: there the mouse must be asked for, elsewhere it is on unless
  // switched off.
  settings.mouse = in_screen ? is_on(mouse) : !is_off(mouse);
  settings.bell = !is_off(variable("TEXTFORMS_BELL"));
  settings.color = variable("NO_COLOR").empty();
  // A whole number of milliseconds; anything else keeps the default.
  const std::string_view delay = variable("ESCDELAY");
  int ms = 0;
  auto [end, error] = std::from_chars(delay.data(), delay.data() + delay.size(), ms);
  // The whole text must be consumed: "250" is taken, "250ms" and negative or overflowing numbers
  // are not, and "90000" is cut to 60000.
  if (!delay.empty() && error == std::errc() && end == delay.data() + delay.size() && ms >= 0) {
    settings.escape_delay_ms = std::min(ms, 60000);
  }
  return settings;
}

}  // namespace platform
