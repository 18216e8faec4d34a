#include "platform/console/terminfo.h"

// term.h defines capability names as macros; it stays in this file.
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string_view>

#include "platform/input/terminfo_keys.h"

namespace platform {
namespace terminfo {

std::string string_cap(const char* name) {
  if (cur_term == nullptr) return "";
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

std::string format_cap(const char* name, int p1, int p2) {
  std::string cap = string_cap(name);
  if (cap.empty()) return "";
  const char* text = tiparm(cap.c_str(), p1, p2);
  return text == nullptr ? "" : text;
}

bool flag_cap(const char* name) {
  return cur_term != nullptr && tigetflag(const_cast<char*>(name)) > 0;
}

int number_cap(const char* name) {
  if (cur_term == nullptr) return -1;
  int n = tigetnum(const_cast<char*>(name));
  return n < 0 ? -1 : n;
}

uint8_t backspace_byte() { return string_cap("kbs") == "\b" ? 0x08 : 0x7f; }

void add_keys(KeyDecoder* decoder) {
  for (const TerminfoKey& key : terminfo_keys()) {
    std::string sequence = string_cap(std::string(key.name).c_str());
    if (sequence.empty() || decoder->knows(sequence)) continue;
    decoder->add_sequence(sequence, key.key);
  }
}

bool has_mouse() {
  if (!string_cap("kmous").empty()) return true;
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  std::string_view t(term);
  for (std::string_view family : {"xterm", "tmux", "screen", "rxvt", "vte", "gnome", "konsole",
                                  "alacritty", "kitty", "foot", "wezterm", "putty", "st-"}) {
    if (t.starts_with(family)) return true;
  }
  return false;
}

}  // namespace terminfo

TerminfoEntry::TerminfoEntry(int fd) : previous_(cur_term) {
  int status = 0;
  ok_ = setupterm(nullptr, fd, &status) == OK;
  if (ok_) entry_ = cur_term;
}

TerminfoEntry::~TerminfoEntry() {
  if (!ok_) return;
  set_curterm(static_cast<TERMINAL*>(previous_));
  del_curterm(static_cast<TERMINAL*>(entry_));
}

}  // namespace platform
