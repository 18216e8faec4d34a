#include "platform/interactive/key_press.h"

namespace platform {

KeyPress read_key_press(Platform& p) {
  int c = p.read_char();
  if (c != 0) return {false, static_cast<uint8_t>(c)};
  return {true, static_cast<uint8_t>(p.read_char())};
}

void unread_key_press(Platform& p, const KeyPress& key) {
  // The pushed-back characters are a stack: the scan code goes in first.
  p.unread_char(key.code);
  if (key.extended) p.unread_char(0);
}

}  // namespace platform
