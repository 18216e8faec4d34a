#include "formdraw/kit/read_key.h"

#include <optional>

#include "platform/input/bios_key.h"

namespace formdraw {

namespace {

struct CodeKey {
  int code;
  KeyKind kind;
};

// Extended keys with a name of their own, by BIOS scan code.
constexpr CodeKey kScanTable[] = {
    {15, KeyKind::btab},
    {83, KeyKind::del},
    {82, KeyKind::ins},
    {72, KeyKind::up},
    {80, KeyKind::down},
    {75, KeyKind::left},
    {77, KeyKind::right},
    {73, KeyKind::pgup},
    {81, KeyKind::pgdn},
    {79, KeyKind::end},
    {71, KeyKind::home},
    {115, KeyKind::ctrlleft},
    {116, KeyKind::ctrlright},
    {117, KeyKind::ctrlend},
    {118, KeyKind::ctrlpgdn},
    {119, KeyKind::ctrlhome},
    {132, KeyKind::ctrlpgup},
    {platform::kScanShiftUp, KeyKind::shiftup},
    {platform::kScanShiftDown, KeyKind::shiftdown},
    {platform::kScanShiftLeft, KeyKind::shiftleft},
    {platform::kScanShiftRight, KeyKind::shiftright},
    {platform::kScanShiftHome, KeyKind::shifthome},
    {platform::kScanShiftEnd, KeyKind::shiftend},
    {platform::kScanShiftPgUp, KeyKind::shiftpgup},
    {platform::kScanShiftPgDn, KeyKind::shiftpgdn},
};

// Characters with a name of their own.
constexpr CodeKey kCharTable[] = {
    {13, KeyKind::cr}, {27, KeyKind::esc}, {3, KeyKind::break_},
    {9, KeyKind::tab}, {8, KeyKind::bdel}, {127, KeyKind::ctrlbdel},
};

template <size_t N>
std::optional<KeyKind> kind_of(const CodeKey (&table)[N], int code) {
  for (const CodeKey& entry : table) {
    if (entry.code == code) return entry.kind;
  }
  return std::nullopt;
}

template <size_t N>
std::optional<int> code_of(const CodeKey (&table)[N], KeyKind kind) {
  for (const CodeKey& entry : table) {
    if (entry.kind == kind) return entry.code;
  }
  return std::nullopt;
}

Key key_from_scan_code(int s) {
  if (auto kind = kind_of(kScanTable, s)) return Key::plain(*kind);
  if (s >= 59 && s <= 69) return Key::fkey(s - 58);
  if (s >= 84 && s <= 103) return Key::fkey(s - 73);
  return Key::plain(KeyKind::otherspec);
}

// The mouse driver's functions used here.
constexpr int kMouseInterrupt = 0x33;
constexpr int kMouseReset = 0;
constexpr int kMouseRead = 3;
constexpr int kMouseMove = 4;

struct MouseSample {
  int b, x, y;
};

MouseSample read_mouse(platform::Platform& p) {
  platform::Registers regs;
  regs.ax = kMouseRead;
  p.call_interrupt(kMouseInterrupt, &regs);
  return {regs.bx, regs.cx, regs.dx};
}

bool reset_mouse(platform::Platform& p) {
  platform::Registers regs;
  regs.ax = kMouseReset;
  p.call_interrupt(kMouseInterrupt, &regs);
  return regs.ax == -1;
}

void move_mouse(platform::Platform& p, int x, int y) {
  platform::Registers regs;
  regs.ax = kMouseMove;
  regs.cx = x;
  regs.dx = y;
  p.call_interrupt(kMouseInterrupt, &regs);
}

struct MouseEvent {
  int b, h, v;
};

// One poll of the mouse against the state at the start of read_key. An arrow
// needs more than 6 columns or 1.5 rows of movement; the pointer is then set
// back on the other axis so that one gesture gives one arrow. Near the top and
// bottom rows the pointer is kept off the edge, and resting on an edge (or the
// left border) repeats an arrow key through the keyboard.
std::optional<MouseEvent> apply_mouse_rules(platform::Platform& p, const MouseSample& s0,
                                            const MouseSample& s1) {
  if (s1.b != s0.b) return MouseEvent{s1.b, 0, 0};
  if (s1.b != 0) return std::nullopt;
  if (s1.x > s0.x + 48) {
    move_mouse(p, s1.x, s0.y);
    return MouseEvent{0, 1, 0};
  }
  if (s1.x < s0.x - 48) {
    move_mouse(p, s1.x, s0.y);
    return MouseEvent{0, 2, 0};
  }
  if (s1.y > s0.y + 12) {
    move_mouse(p, s0.x, s1.y);
    return MouseEvent{0, 0, 1};
  }
  if (s1.y < s0.y - 12) {
    move_mouse(p, s0.x, s1.y);
    return MouseEvent{0, 0, 2};
  }
  if (s1.y < 19 && s0.y > 16) {
    move_mouse(p, s0.x, s0.y + 12);
  } else if (s1.y < 25 && s0.y < 25) {
    push_back_key(p, Key::plain(KeyKind::up));
    move_mouse(p, s0.x, 90);
  } else if (s1.y > 176 && s0.y < 180) {
    move_mouse(p, s0.x, s0.y - 12);
  } else if (s1.y > 172 && s0.y > 172) {
    push_back_key(p, Key::plain(KeyKind::down));
    move_mouse(p, s0.x, 90);
  } else if (s1.x < 1) {
    push_back_key(p, Key::plain(KeyKind::left));
    move_mouse(p, 300, s0.y);
  }
  return std::nullopt;
}

}  // namespace

Key key_from_char(platform::Platform& p, uint8_t c) {
  if (c == 0) return key_from_scan_code(p.read_char());
  if (auto kind = kind_of(kCharTable, c)) return Key::plain(*kind);
  if (c >= 1 && c <= 26) return Key::ctrl(static_cast<char>(c + 96));
  return Key::character(c);
}

Key mouse_to_key(int buttons, int h, int v) {
  if (buttons == 1) return Key::plain(KeyKind::cr);
  if (buttons == 2) return Key::plain(KeyKind::esc);
  if (buttons == 3) return Key::fkey(10);
  if (buttons == 0 && v == 2) return Key::plain(KeyKind::up);
  if (buttons == 0 && v == 1) return Key::plain(KeyKind::down);
  if (buttons == 0 && h == 2) return Key::plain(KeyKind::left);
  if (buttons == 0 && h == 1) return Key::plain(KeyKind::right);
  return Key::mouse(buttons, h, v);
}

bool push_back_key(platform::Platform& p, const Key& key) {
  if (auto c = code_of(kCharTable, key.kind)) {
    p.unread_char(static_cast<uint8_t>(*c));
    return true;
  }
  if (auto s = code_of(kScanTable, key.kind)) {
    // The last character pushed is read first: the reader meets 0, then the scan code.
    p.unread_char(static_cast<uint8_t>(*s));
    p.unread_char(0);
    return true;
  }
  return false;
}

Key read_key(platform::Platform& p, platform::Platform::Pastes pastes) {
  MouseSample start = read_mouse(p);
  bool mouse = true;
  if (start.b + start.x + start.y == 0) {
    // A driver that reads all zeros may be missing: ask it at every such call.
    mouse = reset_mouse(p);
    if (mouse) start = read_mouse(p);
  }
  if (mouse) {
    while (!p.key_waiting()) {
      MouseSample now = read_mouse(p);
      if (auto event = apply_mouse_rules(p, start, now)) {
        return mouse_to_key(event->b, event->h, event->v);
      }
    }
  }
  const int c = p.read_char(pastes);
  if (c == platform::Platform::kPasted) return Key::plain(KeyKind::paste);
  return key_from_char(p, static_cast<uint8_t>(c));
}

}  // namespace formdraw
