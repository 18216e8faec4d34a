#ifndef PLATFORM_CONSOLE_TERMINFO_H_
#define PLATFORM_CONSOLE_TERMINFO_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/key_decoder.h"

namespace platform {

// Lookups in the terminal's terminfo entry, which must be loaded (by newterm,
// or by TerminfoEntry below).
namespace terminfo {

// A string capability as the entry spells it ("kbs", "acsc", ...); "" when
// the terminal has none. For key strings and for looking at a capability.
std::string string_cap(const char* name);
// Capabilities to send: put through tputs, so that padding ("$<5>") becomes
// what the terminal needs (pad bytes, or nothing where it has flow control)
// and never reaches the screen as text. format_cap fills in the parameters
// first ("cup", "setaf").
std::string output_cap(const char* name);
std::string format_cap(const char* name, int p1, int p2 = 0);
bool flag_cap(const char* name);
int number_cap(const char* name);  // -1 when absent

// The byte the Backspace key of the terminal on fd sends: the tty's erase
// character, or where that says nothing, kbs (terminfo_keys.h).
uint8_t backspace_byte(int fd);

// Adds the terminal's own key sequences to the decoder, where the built-in
// table does not already read them.
void add_keys(KeyDecoder* decoder);

// Whether the terminal reports xterm mouse events (kmous, or a terminal type
// known to).
bool has_mouse();

}  // namespace terminfo

// The entry to use for a terminal type that has none here: newer terminals
// named xterm-something (kitty, WezTerm, alacritty, foot, ghostty) speak
// xterm's sequences; anything else gets the plain VT100.
std::string fallback_terminal(std::string_view term);

// The terminfo entry of $TERM loaded without starting full-screen mode, for a
// console program that draws nothing until it opens a window. When $TERM has
// no entry here the fallback's is loaded, and a one-line notice says so on
// standard error (once per run).
class TerminfoEntry {
 public:
  explicit TerminfoEntry(int fd);
  ~TerminfoEntry();  // the entry loaded before becomes current again
  TerminfoEntry(const TerminfoEntry&) = delete;
  TerminfoEntry& operator=(const TerminfoEntry&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  void* previous_ = nullptr;  // TERMINAL*
  void* entry_ = nullptr;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_TERMINFO_H_
