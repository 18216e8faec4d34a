#ifndef PLATFORM_INTERACTIVE_KEY_PRESS_H_
#define PLATFORM_INTERACTIVE_KEY_PRESS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// BIOS scan codes of the extended keys the platform's own services use.
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF3 = 61;
inline constexpr uint8_t kScanF10 = 68;
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPgUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPgDn = 81;
inline constexpr uint8_t kScanIns = 82;
inline constexpr uint8_t kScanDel = 83;
inline constexpr uint8_t kScanCtrlLeft = 115;
inline constexpr uint8_t kScanCtrlRight = 116;
inline constexpr uint8_t kScanCtrlEnd = 117;
inline constexpr uint8_t kScanCtrlHome = 119;

// Character codes of the plain keys.
inline constexpr uint8_t kCharBackspace = 8;
inline constexpr uint8_t kCharTab = 9;
inline constexpr uint8_t kCharEnter = 13;
inline constexpr uint8_t kCharEsc = 27;
constexpr uint8_t ctrl_letter(char letter) { return static_cast<uint8_t>(letter - 'A' + 1); }

// One key press as the keyboard gives it: a character, or an extended key
// with its scan code.
// Or a paste, where the reader takes pastes (its text in Platform::pasted_text).
struct KeyPress {
  bool extended = false;
  uint8_t code = 0;  // the character, or the scan code of an extended key
  bool paste = false;

  bool is_char(uint8_t c) const { return !paste && !extended && code == c; }
  bool is_scan(uint8_t scan) const { return !paste && extended && code == scan; }
  // A character that stands for itself in a text (not a control code).
  bool printable() const { return !paste && !extended && code >= 32 && code != 127; }
};

// Waits for the next key press; a paste is dropped whole unless taken.
KeyPress read_key_press(Platform& p, Platform::Pastes pastes = Platform::Pastes::kDrop);

// What a paste gives a one-line input: the text up to its first line end,
// each tab a blank.
std::string pasted_line(std::string_view paste);

// Gives a key press back to the keyboard, so that the next read returns it.
void unread_key_press(Platform& p, const KeyPress& key);

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_KEY_PRESS_H_
