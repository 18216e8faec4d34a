/*
 * Maps terminfo key names to the BIOS keys they stand for, and settles which byte Backspace sends.
 * The first call of terminfo_keys() runs build(), which copies the fixed names and generates the
 * numbered ones by rule; later calls return the same table. Generated names are kept in a deque of
 * static lifetime beside it.
 */
#include "platform/input/terminfo_keys.h"

#include <array>
#include <deque>
#include <string>

namespace platform {

namespace {

struct Named {
  std::string_view name;
  TermKey key;
  int modifiers;
};

constexpr std::array<Named, 19> kNamed = {{
    {"kcuu1", TermKey::kUp, 0},           {"kcud1", TermKey::kDown, 0},
    {"kcub1", TermKey::kLeft, 0},         {"kcuf1", TermKey::kRight, 0},
    {"khome", TermKey::kHome, 0},         {"kend", TermKey::kEnd, 0},
    {"kich1", TermKey::kInsert, 0},       {"kdch1", TermKey::kDelete, 0},
    {"kpp", TermKey::kPageUp, 0},         {"knp", TermKey::kPageDown, 0},
    {"kcbt", TermKey::kBackTab, 0},       {"kLFT", TermKey::kLeft, kShift},
    {"kRIT", TermKey::kRight, kShift},    {"kHOM", TermKey::kHome, kShift},
    {"kEND", TermKey::kEnd, kShift},      {"kIC", TermKey::kInsert, kShift},
    {"kDC", TermKey::kDelete, kShift},    {"kPRV", TermKey::kPageUp, kShift},
    {"kNXT", TermKey::kPageDown, kShift},
}};

// ncurses' extended names: the base, then xterm's modifier number 2..8.
struct Extended {
  std::string_view base;
  TermKey key;
};
constexpr std::array<Extended, 10> kExtended = {{
    {"kUP", TermKey::kUp},
    {"kDN", TermKey::kDown},
    {"kLFT", TermKey::kLeft},
    {"kRIT", TermKey::kRight},
    {"kHOM", TermKey::kHome},
    {"kEND", TermKey::kEnd},
    {"kIC", TermKey::kInsert},
    {"kDC", TermKey::kDelete},
    {"kPRV", TermKey::kPageUp},
    {"kNXT", TermKey::kPageDown},
}};

// Names must outlive the table (a deque never moves its elements).
std::deque<std::string>& generated_names() {
  // First used while the table is being built, so it is constructed before the table is complete
  // and destroyed after it.
  static std::deque<std::string> names;
  return names;
}

std::vector<TerminfoKey> build() {
  std::vector<TerminfoKey> keys;
  for (const Named& n : kNamed) keys.push_back({n.name, bios_key(n.key, n.modifiers)});
  auto& names = generated_names();
  // kf1..kf60: plain, Shift, Ctrl, Ctrl+Shift, Alt.
  constexpr std::array<int, 5> kGroups = {0, kShift, kCtrl, kCtrl | kShift, kAlt};
  // Twelve names to a group: kf15 is group 1, f 3, so Shift+F3; kf49 is group 4, f 1, so Alt+F1.
  for (int group = 0; group < 5; ++group) {
    for (int f = 1; f <= 12; ++f) {
      names.push_back("kf" + std::to_string(group * 12 + f));
      keys.push_back({names.back(), bios_key(function_key(f), kGroups[group])});
    }
  }
  // These two have no digit and are missing from kNamed, unlike kLFT or kRIT.
  names.push_back("kUP");
  keys.push_back({names.back(), bios_key(TermKey::kUp, kShift)});
  names.push_back("kDN");
  keys.push_back({names.back(), bios_key(TermKey::kDown, kShift)});
  for (const Extended& e : kExtended) {
    for (int m = 2; m <= 8; ++m) {
      names.push_back(std::string(e.base) + std::to_string(m));
      // The number less one is the modifier bits: kLFT5 gives 4, Ctrl; kLFT4 gives 3, Shift and
      // Alt.
      keys.push_back({names.back(), bios_key(e.key, (m - 1) & (kShift | kAlt | kCtrl))});
    }
  }
  return keys;
}

}  // namespace

// The result is 8 or 127 whatever the input. The tty's erase character wins if it is one of them;
// otherwise kbs decides, and anything but a single backspace character, an empty string included,
// gives 127.
uint8_t backspace_byte(uint8_t tty_erase, std::string_view kbs) {
  if (tty_erase == 0x08 || tty_erase == 0x7f) return tty_erase;
  return kbs == "\b" ? 0x08 : 0x7f;
}

const std::vector<TerminfoKey>& terminfo_keys() {
  static const std::vector<TerminfoKey> keys = build();
  return keys;
}

}  // namespace platform
