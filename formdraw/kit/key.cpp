/*
 * Builds the written name of a key: the kind picks a word from a table, and the kinds that carry a
 * payload get it added in parentheses.
 */
#include "formdraw/kit/key.h"

#include <array>

namespace formdraw {

namespace {

// One name for each KeyKind, in the enum's order. The enum starts at 1, so a kind's name sits at
// its value minus one; the assert below checks the count, not the order.
constexpr std::array<const char*, 38> kNames = {
    "cr",        "esc",       "break",     "tab",       "btab",       "del",       "bdel",
    "ctrlbdel",  "ins",       "end",       "home",      "fkey",       "up",        "down",
    "left",      "right",     "ctrlleft",  "ctrlright", "ctrlend",    "ctrlhome",  "pgup",
    "pgdn",      "ctrlpgup",  "ctrlpgdn",  "char",      "otherspec",  "ctrlfkey",  "mouse",
    "ctrl",      "shiftup",   "shiftdown", "shiftleft", "shiftright", "shifthome", "shiftend",
    "shiftpgup", "shiftpgdn", "paste",
};
static_assert(kNames.size() == static_cast<size_t>(KeyKind::paste));

}  // namespace

std::string key_name(const Key& key) {
  std::string name = kNames[static_cast<int>(key.kind) - 1];
  switch (key.kind) {
    case KeyKind::fkey:
    case KeyKind::ctrlfkey:
    case KeyKind::char_:
      return name + "(" + std::to_string(key.code) + ")";
    // The payload is written as a letter, so code 97 gives "ctrl(a)" here but "char(97)" above.
    case KeyKind::ctrl:
      return name + "(" + std::string(1, key.letter()) + ")";
    case KeyKind::mouse:
      return name + "(" + std::to_string(key.buttons()) + "," + std::to_string(key.h_step) + "," +
             std::to_string(key.v_step) + ")";
    default:
      return name;
  }
}

}  // namespace formdraw
