#ifndef PLATFORM_INPUT_TERMINFO_KEYS_H_
#define PLATFORM_INPUT_TERMINFO_KEYS_H_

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

}  // namespace platform

#endif  // PLATFORM_INPUT_TERMINFO_KEYS_H_
