#include "formdraw/kit/key.h"

#include <array>

namespace formdraw {

namespace {

constexpr std::array<const char*, 29> kNames = {
    "cr",       "esc",       "break",    "tab",      "btab", "del",  "bdel",     "ctrlbdel",
    "ins",      "end",       "home",     "fkey",     "up",   "down", "left",     "right",
    "ctrlleft", "ctrlright", "ctrlend",  "ctrlhome", "pgup", "pgdn", "ctrlpgup", "ctrlpgdn",
    "char",     "otherspec", "ctrlfkey", "mouse",    "ctrl",
};

}  // namespace

std::string key_name(const Key& key) {
  std::string name = kNames[static_cast<int>(key.kind) - 1];
  switch (key.kind) {
    case KeyKind::fkey:
    case KeyKind::ctrlfkey:
    case KeyKind::char_:
      return name + "(" + std::to_string(key.a) + ")";
    case KeyKind::ctrl:
      return name + "(" + std::string(1, static_cast<char>(key.a)) + ")";
    case KeyKind::mouse:
      return name + "(" + std::to_string(key.a) + "," + std::to_string(key.b) + "," +
             std::to_string(key.c) + ")";
    default:
      return name;
  }
}

}  // namespace formdraw
