#include "platform/input/bios_key.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// A scan code of 0 in a column means the PC has no code for that combination.
struct KeyRow {
  TermKey key;
  BiosKey plain, shift, ctrl, alt;
};

constexpr BiosKey X(int scan) { return BiosKey::extended(static_cast<uint8_t>(scan)); }
constexpr BiosKey kNone{0, 0};

// The gray keys, as the enhanced keyboard's BIOS reports them, and Shift with
// the movement keys, which get scan codes of their own (bios_key.h).
constexpr std::array<KeyRow, 23> kKeyRows = {{
    {TermKey::kUp, X(72), X(kScanShiftUp), X(141), X(152)},
    {TermKey::kDown, X(80), X(kScanShiftDown), X(145), X(160)},
    {TermKey::kLeft, X(75), X(kScanShiftLeft), X(115), X(155)},
    {TermKey::kRight, X(77), X(kScanShiftRight), X(116), X(157)},
    {TermKey::kHome, X(71), X(kScanShiftHome), X(119), X(151)},
    {TermKey::kEnd, X(79), X(kScanShiftEnd), X(117), X(159)},
    {TermKey::kInsert, X(82), kNone, X(146), X(162)},
    {TermKey::kDelete, X(83), kNone, X(147), X(163)},
    {TermKey::kPageUp, X(73), X(kScanShiftPgUp), X(132), X(153)},
    {TermKey::kPageDown, X(81), X(kScanShiftPgDn), X(118), X(161)},
    {TermKey::kBackTab, X(15), kNone, kNone, kNone},
    {TermKey::kF1, X(59), X(84), X(94), X(104)},
    {TermKey::kF2, X(60), X(85), X(95), X(105)},
    {TermKey::kF3, X(61), X(86), X(96), X(106)},
    {TermKey::kF4, X(62), X(87), X(97), X(107)},
    {TermKey::kF5, X(63), X(88), X(98), X(108)},
    {TermKey::kF6, X(64), X(89), X(99), X(109)},
    {TermKey::kF7, X(65), X(90), X(100), X(110)},
    {TermKey::kF8, X(66), X(91), X(101), X(111)},
    {TermKey::kF9, X(67), X(92), X(102), X(112)},
    {TermKey::kF10, X(68), X(93), X(103), X(113)},
    {TermKey::kF11, X(133), X(135), X(137), X(139)},
    {TermKey::kF12, X(134), X(136), X(138), X(140)},
}};

// Alt with a character key: the key's scan code (US layout).
struct AltRow {
  char c;
  uint8_t scan;
};

constexpr std::array<AltRow, 49> kAltRows = {{
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126},
    {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'q', 16},  {'w', 17},
    {'e', 18},  {'r', 19},  {'t', 20},  {'y', 21},  {'u', 22},  {'i', 23},  {'o', 24},
    {'p', 25},  {'[', 26},  {']', 27},  {'a', 30},  {'s', 31},  {'d', 32},  {'f', 33},
    {'g', 34},  {'h', 35},  {'j', 36},  {'k', 37},  {'l', 38},  {';', 39},  {'\'', 40},
    {'`', 41},  {'\\', 43}, {'z', 44},  {'x', 45},  {'c', 46},  {'v', 47},  {'b', 48},
    {'n', 49},  {'m', 50},  {',', 51},  {'.', 52},  {'/', 53},  {'\r', 28}, {'\x7f', 14},
}};

}  // namespace

std::string BiosKey::bytes() const {
  if (is_extended()) return std::string{'\0', static_cast<char>(scan)};
  return std::string(1, static_cast<char>(ch));
}

TermKey function_key(int n) { return static_cast<TermKey>(static_cast<int>(TermKey::kF1) + n - 1); }

BiosKey bios_key(TermKey key, int modifiers) {
  for (const KeyRow& row : kKeyRows) {
    if (row.key != key) continue;
    if ((modifiers & kCtrl) && row.ctrl != kNone) return row.ctrl;
    if ((modifiers & kAlt) && row.alt != kNone) return row.alt;
    if ((modifiers & kShift) && row.shift != kNone) return row.shift;
    return row.plain;
  }
  return kNone;
}

std::optional<BiosKey> with_alt(BiosKey key) {
  for (const KeyRow& row : kKeyRows) {
    const std::array<std::pair<BiosKey, int>, 4> columns = {
        {{row.plain, 0}, {row.shift, kShift}, {row.ctrl, kCtrl}, {row.alt, kAlt}}};
    for (const auto& [column, modifiers] : columns) {
      if (column != kNone && column == key) return bios_key(row.key, modifiers | kAlt);
    }
  }
  return std::nullopt;
}

std::optional<BiosKey> alt_key(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c == '\b') c = '\x7f';  // Backspace, whichever byte the terminal sends
  for (const AltRow& row : kAltRows) {
    if (row.c == c) return BiosKey::extended(row.scan);
  }
  return std::nullopt;
}

}  // namespace platform
