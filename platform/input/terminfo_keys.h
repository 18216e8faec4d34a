#ifndef PLATFORM_INPUT_TERMINFO_KEYS_H_
#define PLATFORM_INPUT_TERMINFO_KEYS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/input/bios_key.h"

namespace platform {

// A terminfo key capability and the key it names.
struct TerminfoKey {
  std::string_view name;  // "kcuu1", "kf13", "kLFT5", ...
  BiosKey key;
};

// Every key capability whose string the console asks the terminal's terminfo
// entry for. kf13 to kf60 follow xterm's numbering (12 for each of Shift, Ctrl,
// Ctrl+Shift, Alt); the extended names kUP3 .. kNXT8 carry xterm's modifier
// number.
const std::vector<TerminfoKey>& terminfo_keys();

// The byte the terminal's Backspace key sends: the tty's erase character
// (VERASE, which terminal emulators set to what their Backspace key sends)
// when it is 8 or 127; when it is neither (0: disabled), the one terminfo's
// kbs names; 127 when kbs names neither either.
uint8_t backspace_byte(uint8_t tty_erase, std::string_view kbs);

}  // namespace platform

#endif  // PLATFORM_INPUT_TERMINFO_KEYS_H_
