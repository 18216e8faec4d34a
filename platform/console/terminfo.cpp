/*
 * Turns the capabilities of curses' current terminal entry, the global cur_term, into plain
 * strings, flags and numbers; with no entry loaded, each lookup reports the capability absent.
 * Text to be sent goes from string_cap, through tiparm if it takes parameters, then through tputs
 * into a string. That last step uses process-wide state, so two threads must not run it at once.
 * TerminfoEntry makes an entry current for its lifetime and puts the earlier one back.
 */
#include "platform/console/terminfo.h"

// term.h defines capability names as macros; it stays in this file.
#include <curses.h>
#include <term.h>
#include <termcap.h>

#include <termios.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/input/terminfo_keys.h"

namespace platform {
namespace terminfo {

std::string string_cap(const char* name) {
  if (cur_term == nullptr) return "";
  char* value = tigetstr(const_cast<char*>(name));
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
  // neither may be read as text.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

namespace {

// tputs hands its output to a function of one character; this collects it.
std::string* g_tputs_out = nullptr;

int collect(int c) {
  g_tputs_out->push_back(static_cast<char>(c));
  return c;
}

std::string through_tputs(const char* text) {
  std::string out;
  // With no entry loaded string_cap gives "", so this return also keeps tigetflag and tputs from
  // running without one.
  if (text == nullptr || *text == '\0') return out;
  // Without a curses screen tputs pads by the line speed alone. A terminal
  // with XON/XOFF flow control needs no padding, as its entry says; a line
  // speed of 0 tells tputs so.
  const short speed = ospeed;
  if (tigetflag(const_cast<char*>("xon")) > 0) ospeed = 0;
  g_tputs_out = &out;
  tputs(text, 1, collect);
  g_tputs_out = nullptr;
  ospeed = speed;
  return out;
}

}  // namespace

std::string output_cap(const char* name) { return through_tputs(string_cap(name).c_str()); }

std::string format_cap(const char* name, int p1, int p2) {
  std::string cap = string_cap(name);
  if (cap.empty()) return "";
  return through_tputs(tiparm(cap.c_str(), p1, p2));
}

bool flag_cap(const char* name) {
  return cur_term != nullptr && tigetflag(const_cast<char*>(name)) > 0;
}

int number_cap(const char* name) {
  if (cur_term == nullptr) return -1;
  int n = tigetnum(const_cast<char*>(name));
  // tigetnum's -1 (absent) and -2 (not a numeric capability) both become -1.
  return n < 0 ? -1 : n;
}

uint8_t backspace_byte(int fd) {
  struct termios modes;
  // If fd is no terminal, erase is 0 and kbs is left to decide.
  const uint8_t erase = tcgetattr(fd, &modes) == 0 ? modes.c_cc[VERASE] : 0;
  return platform::backspace_byte(erase, string_cap("kbs"));
}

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

std::string fallback_terminal(std::string_view term) {
  // "xterm-kitty" becomes "xterm-256color"; plain "xterm" lacks the hyphen and becomes "vt100".
  return term.starts_with("xterm-") ? "xterm-256color" : "vt100";
}

TerminfoEntry::TerminfoEntry(int fd) : previous_(cur_term) {
  int status = 0;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return;
  // Given a status pointer, setupterm returns an error instead of printing a message and exiting.
  ok_ = setupterm(term, fd, &status) == OK;
  std::string fallback = fallback_terminal(term);
  if (!ok_ && fallback != term) {
    ok_ = setupterm(fallback.c_str(), fd, &status) == OK;
    static bool told = false;
    if (ok_ && !told) {
      told = true;
      std::fprintf(stderr, "Terminal type \"%s\" not known here; using \"%s\".\n", term,
                   fallback.c_str());
    }
  }
  if (ok_) entry_ = cur_term;
}

TerminfoEntry::~TerminfoEntry() {
  if (!ok_) return;
  // The earlier entry becomes current before this one is freed, so cur_term never points at freed
  // memory. Nested entries must therefore go in reverse order of creation.
  set_curterm(static_cast<TERMINAL*>(previous_));
  del_curterm(static_cast<TERMINAL*>(entry_));
}

}  // namespace platform
