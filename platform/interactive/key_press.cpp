#include "platform/interactive/key_press.h"

#include <algorithm>

namespace platform {

KeyPress read_key_press(Platform& p, Platform::Pastes pastes) {
  int c = p.read_char(pastes);
  if (c == Platform::kPasted) return {false, 0, true};
  if (c != 0) return {false, static_cast<uint8_t>(c)};
  return {true, static_cast<uint8_t>(p.read_char())};
}

std::string pasted_line(std::string_view paste) {
  std::string line(paste.substr(0, paste.find('\n')));
  std::replace(line.begin(), line.end(), '\t', ' ');
  return line;
}

void unread_key_press(Platform& p, const KeyPress& key) {
  // The pushed-back characters are a stack: the scan code goes in first.
  p.unread_char(key.code);
  if (key.extended) p.unread_char(0);
}

}  // namespace platform
