#ifndef PLATFORM_INPUT_BIOS_KEY_H_
#define PLATFORM_INPUT_BIOS_KEY_H_

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What one key press gives in the PC BIOS keyboard stream: a character, or an
// extended key, which the stream carries as 0 followed by its scan code.
struct BiosKey {
  uint8_t ch = 0;
  uint8_t scan = 0;

  static constexpr BiosKey character(uint8_t c) { return {c, 0}; }
  static constexpr BiosKey extended(uint8_t s) { return {0, s}; }
  constexpr bool is_extended() const { return ch == 0; }
  // The bytes read_char gives for it, in order.
  std::string bytes() const;
  bool operator==(const BiosKey&) const = default;
};

// Shift with a movement key. The PC's BIOS gives these as the plain keys (and
// Shift with a keypad arrow as its digit); here they have scan codes of their
// own, above every code the enhanced keyboard uses, so that a program can tell
// them from the plain keys and from digits typed.
inline constexpr uint8_t kScanShiftUp = 176;
inline constexpr uint8_t kScanShiftDown = 177;
inline constexpr uint8_t kScanShiftLeft = 178;
inline constexpr uint8_t kScanShiftRight = 179;
inline constexpr uint8_t kScanShiftHome = 180;
inline constexpr uint8_t kScanShiftEnd = 181;
inline constexpr uint8_t kScanShiftPgUp = 182;
inline constexpr uint8_t kScanShiftPgDn = 183;
// Not a key: the mark of a paste in the keyboard stream (bracketed paste). The
// pasted text travels beside the stream, one text for each mark.
inline constexpr uint8_t kScanPaste = 184;

// The keys that reach us as escape sequences, whatever the terminal spells
// them as.
enum class TermKey {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kBackTab,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// Modifier bits, as xterm counts them in its "1;m" parameter (m - 1).
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;

// The function key F1..F12 as a TermKey.
TermKey function_key(int n);

// What the PC gives for the key with those modifiers held. Ctrl wins over Alt,
// Alt over Shift; a combination the PC has no code for gives the plain key.
BiosKey bios_key(TermKey key, int modifiers);

// The key with Alt held as well (Ctrl still wins over Alt); nothing when the
// key is not one of the keys above.
std::optional<BiosKey> with_alt(BiosKey key);

// Alt held with a key of the US layout, named by the ASCII character it types
// (either case for letters): the extended key the PC gives, if it gives one.
std::optional<BiosKey> alt_key(char c);

}  // namespace platform

#endif  // PLATFORM_INPUT_BIOS_KEY_H_
