#ifndef FORMDRAW_KIT_KEY_H_
#define FORMDRAW_KIT_KEY_H_

#include <cstdint>
#include <string>

namespace formdraw {

// The key values every interactive part of formdraw reads, in their order:
// the 29 of the PC keyboard and mouse, then Shift with the movement keys, and
// a paste (text pasted into the terminal; only where read_key is asked for
// pastes).
// `break` and `char` are C++ keywords, so those two carry a trailing "_".
enum class KeyKind {
  cr = 1,
  esc,
  break_,
  tab,
  btab,
  del,
  bdel,
  ctrlbdel,
  ins,
  end,
  home,
  fkey,  // payload a: n
  up,
  down,
  left,
  right,
  ctrlleft,
  ctrlright,
  ctrlend,
  ctrlhome,
  pgup,
  pgdn,
  ctrlpgup,
  ctrlpgdn,
  char_,  // payload a: the character (0..255)
  otherspec,
  ctrlfkey,  // payload a: n; never produced by read_key
  mouse,     // payloads a, b, c: buttons, horizontal step, vertical step
  ctrl,      // payload a: the lower-case letter
  shiftup,
  shiftdown,
  shiftleft,
  shiftright,
  shifthome,
  shiftend,
  shiftpgup,
  shiftpgdn,
  paste,
};

// The numbers fkey(n) carries: F1 to F10 give 1 to 10, Shift-F1 to
// Shift-F10 11 to 20, Ctrl-F1 to Ctrl-F10 21 to 30.
constexpr int shift_fkey(int n) { return 10 + n; }
constexpr int ctrl_fkey(int n) { return 20 + n; }

// A key value; callers compare whole values (kind and payload).
struct Key {
  KeyKind kind = KeyKind::otherspec;
  // The first payload: the number of fkey and ctrlfkey, the character of
  // char, the lower-case letter of ctrl, the buttons of mouse (1 left,
  // 2 right, 4 middle); 0 for the other kinds.
  int code = 0;
  // mouse only: the horizontal step (1 right, 2 left) and the vertical step
  // (1 down, 2 up), 0 for none.
  int h_step = 0;
  int v_step = 0;

  bool operator==(const Key&) const = default;

  static Key plain(KeyKind kind) { return {kind, 0, 0, 0}; }
  static Key fkey(int n) { return {KeyKind::fkey, n, 0, 0}; }
  static Key character(uint8_t ch) { return {KeyKind::char_, ch, 0, 0}; }
  static Key ctrl(char letter) { return {KeyKind::ctrl, static_cast<unsigned char>(letter), 0, 0}; }
  static Key mouse(int buttons, int h, int v) { return {KeyKind::mouse, buttons, h, v}; }
  static Key ctrlfkey(int n) { return {KeyKind::ctrlfkey, n, 0, 0}; }

  bool is(KeyKind k) const { return kind == k; }
  bool is_char() const { return kind == KeyKind::char_; }
  // The payload read as what it is for the key's kind.
  uint8_t ch() const { return static_cast<uint8_t>(code); }
  int fkey_number() const { return code; }
  char letter() const { return static_cast<char>(code); }
  int buttons() const { return code; }
};

// The key as its name is written: "cr", "ctrlleft", "fkey(20)", "char(97)",
// "ctrl(a)", "mouse(1,0,0)", "break", "char".
std::string key_name(const Key& key);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_KEY_H_
