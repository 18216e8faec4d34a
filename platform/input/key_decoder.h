#ifndef PLATFORM_INPUT_KEY_DECODER_H_
#define PLATFORM_INPUT_KEY_DECODER_H_

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "platform/input/bios_key.h"

namespace platform {

// A mouse report from the terminal: the driver's button bits held after it
// (1 left, 2 right, 4 middle) and the cell the pointer is on, from 0.
struct MouseReport {
  int buttons = 0;
  int col = 0;
  int row = 0;
  bool operator==(const MouseReport&) const = default;
};

// Turns what a terminal sends into the PC BIOS keyboard stream and mouse
// reports. Escape sequences are matched against a table (built-in forms of
// xterm, VTE, tmux, screen and the Linux console, plus whatever the terminal's
// own description adds); parameterised forms (CSI n;m~, CSI 1;m A, SS3) are
// read by their grammar and looked up by key number or final byte. The
// "CSI code;mods u" form (kitty, WezTerm, xterm's formatOtherKeys) and xterm's
// modifyOtherKeys form "CSI 27;mods;code ~" give the keys the plain bytes
// would. Printable UTF-8 (or, on an 8-bit terminal, its character set) becomes
// its code-page-437 byte; characters the code page lacks, and sequences that
// mean nothing to us, are dropped. Esc followed at once by a whole key
// sequence is that key with Alt (rxvt and PuTTY send Alt so).
//
// A bracketed paste (ESC [200~ ... ESC [201~) is text, not keys: it becomes
// one mark in the keyboard stream (0, kScanPaste) and its text, in code page
// 437 with '\n' for every line end, kept beside the stream for pop_paste().
// Tabs stay; other control characters, and characters the code page lacks,
// are dropped.
//
// The decoder keeps no clock: when it holds the start of a sequence (a lone
// Esc, say) it says so through waiting(), and the caller calls expire() once
// the escape delay has passed without more bytes.
class KeyDecoder {
 public:
  // backspace: the byte the terminal's Backspace key sends (8 or 127); it
  // becomes 8 and the other of the two becomes 127, Ctrl+Backspace.
  explicit KeyDecoder(uint8_t backspace = 0x7f);

  // Adds or replaces a sequence of the terminal's own (from its terminfo
  // entry). Sequences that do not start with Esc are ignored.
  void add_sequence(std::string_view sequence, BiosKey key);
  // PuTTY in its default cursor mode sends Ctrl+arrows as "Esc O A" to
  // "Esc O D" (which other terminals send for the plain arrows in application
  // mode, a mode we never turn on).
  void set_ss3_arrows_are_ctrl(bool on) { ss3_arrows_ctrl_ = on; }
  // An 8-bit terminal: what each byte from 0x80 up types (0 for nothing),
  // instead of reading those bytes as UTF-8.
  void set_eight_bit_input(const std::array<uint8_t, 128>& table);
  // True when the sequence, sent alone, already decodes to a key. The
  // terminal's own sequences only add to what we know: the meaning of
  // terminfo's higher function keys differs between terminal families, while
  // the built-in forms are right for each.
  bool knows(std::string_view sequence) const;

  void feed(std::string_view bytes);
  // True while the bytes held may be the start of a longer sequence, or a
  // paste has begun and not ended.
  bool waiting() const { return !pending_.empty() || esc_prefix_ || in_paste_; }
  bool in_paste() const { return in_paste_; }
  // The escape delay passed: what is held is taken as it stands.
  void expire();

  bool byte_ready() const { return !bytes_.empty(); }
  uint8_t pop_byte();
  size_t bytes_ready() const { return bytes_.size(); }

  bool mouse_ready() const { return !mouse_.empty(); }
  MouseReport pop_mouse();

  // The text of the oldest paste whose mark is in the stream ("" if none).
  std::string pop_paste();
  // Forgets every key, mouse report and paste decoded and not yet taken.
  void discard_decoded();

 private:
  enum class Match { kIncomplete, kDone };

  void process(bool expired);
  // Each consumes bytes from the front of pending_ and emits what they mean,
  // or reports that more bytes are needed.
  Match decode_plain(bool expired);
  Match decode_utf8(bool expired);
  Match decode_escape(bool expired);
  Match decode_csi(bool expired);
  Match decode_ss3(bool expired);
  Match decode_x10_mouse(size_t start, bool expired);
  Match decode_paste(bool expired);
  void finish_paste();
  bool starts_key_sequence(std::string_view bytes) const;
  void decode_csi_u(std::string_view params);
  void emit_code_point(char32_t code, int modifiers);
  void decode_sgr_mouse(std::string_view params, bool release);
  void mouse_event(int code, int x, int y, bool release);

  void emit(BiosKey key);
  void consume(size_t n) { pending_.erase(0, n); }

  uint8_t backspace_;
  bool ss3_arrows_ctrl_ = false;
  bool eight_bit_ = false;
  std::array<uint8_t, 128> eight_bit_table_{};
  std::map<std::string, BiosKey, std::less<>> sequences_;
  std::string pending_;
  bool esc_prefix_ = false;  // an Esc came before the sequence in pending_
  bool in_paste_ = false;
  std::string paste_raw_;  // the paste so far, as the terminal sent it
  std::deque<std::string> pastes_;
  std::deque<uint8_t> bytes_;
  std::deque<MouseReport> mouse_;
  int buttons_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_INPUT_KEY_DECODER_H_
