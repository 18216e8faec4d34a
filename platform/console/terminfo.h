#ifndef PLATFORM_CONSOLE_TERMINFO_H_
#define PLATFORM_CONSOLE_TERMINFO_H_

#include <cstdint>
#include <string>

#include "platform/input/key_decoder.h"

namespace platform {

// Lookups in the terminal's terminfo entry, which must be loaded (by newterm,
// or by TerminfoEntry below).
namespace terminfo {

// A string capability ("smcup", "kbs", ...); "" when the terminal has none.
std::string string_cap(const char* name);
// A string capability with its parameters filled in ("cup", "setaf").
std::string format_cap(const char* name, int p1, int p2 = 0);
bool flag_cap(const char* name);
int number_cap(const char* name);  // -1 when absent

// The byte the terminal's Backspace key sends: the one kbs names, 127 when it
// names neither 8 nor 127.
uint8_t backspace_byte();

// Adds the terminal's own key sequences to the decoder, where the built-in
// table does not already read them.
void add_keys(KeyDecoder* decoder);

// Whether the terminal reports xterm mouse events (kmous, or a terminal type
// known to).
bool has_mouse();

}  // namespace terminfo

// The terminfo entry of $TERM loaded without starting full-screen mode, for a
// console program that draws nothing until it opens a window.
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
