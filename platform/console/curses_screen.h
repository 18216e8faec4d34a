#ifndef PLATFORM_CONSOLE_CURSES_SCREEN_H_
#define PLATFORM_CONSOLE_CURSES_SCREEN_H_

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/attribute_style.h"
#include "platform/screen/screen.h"

namespace platform {

// The terminal in full-screen mode, through ncursesw: draws the 25 x 80 screen
// at the terminal's top-left, every code-page-437 byte as its Unicode glyph (so
// no byte of a cell ever reaches the terminal as a control character), and
// sends only what changed since the last draw. While the terminal is smaller
// than 80 x 25 it shows a notice instead and keeps the screen for later.
class CursesScreen {
 public:
  // Takes the terminal into full-screen mode; nullptr, with the reason in
  // *error, when the terminal type is unknown.
  static std::unique_ptr<CursesScreen> start(int in_fd, int out_fd, bool color, std::string* error);
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  void draw(const Screen& screen);
  // The terminal was resized: reads its size and draws everything again.
  void resized();
  // Gives the normal screen back (and the shell's terminal modes) for a while;
  // the next draw takes full-screen mode again.
  void suspend();
  bool suspended() const { return suspended_; }
  bool too_small() const;
  void bell();
  // Bytes for the terminal as they stand (mode switches), after what ncurses
  // holds has gone out.
  void send(std::string_view bytes);
  // What leaves full-screen mode, for the terminal guard.
  std::string leave_sequence() const;
  ColorMode color_mode() const { return mode_; }

 private:
  struct Look {
    unsigned int attrs;  // attr_t
    short pair;
  };

  CursesScreen(void* screen, FILE* out, FILE* in, int out_fd);
  void set_up_colors(bool color);
  void paint(const Screen& screen);
  void show_notice();
  void place_cursor(const Screen& screen);

  void* screen_;  // SCREEN*
  FILE* out_;
  FILE* in_;
  int out_fd_;
  ColorMode mode_ = ColorMode::kMono;
  std::array<Look, 256> looks_{};
  Screen wanted_;  // what the program showed last
  bool have_wanted_ = false;
  Screen drawn_;  // what the terminal shows
  bool have_drawn_ = false;
  bool suspended_ = false;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_CURSES_SCREEN_H_
