#include "platform/console/console_settings.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

bool is_off(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return false;
  std::string_view v(value);
  return v == "off" || v == "OFF" || v == "Off" || v == "0" || v == "no" || v == "false";
}

}  // namespace

ConsoleSettings ConsoleSettings::from_environment() {
  ConsoleSettings settings;
  settings.mouse = !is_off("TEXTFORMS_MOUSE");
  settings.bell = !is_off("TEXTFORMS_BELL");
  const char* no_color = std::getenv("NO_COLOR");
  settings.color = no_color == nullptr || *no_color == '\0';
  return settings;
}

}  // namespace platform
