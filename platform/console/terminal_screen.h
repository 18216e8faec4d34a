#ifndef PLATFORM_CONSOLE_TERMINAL_SCREEN_H_
#define PLATFORM_CONSOLE_TERMINAL_SCREEN_H_

#include <termios.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/attribute_style.h"
#include "platform/console/terminal_charset.h"
#include "platform/console/terminfo.h"
#include "platform/screen/screen.h"

namespace platform {

// The terminal in full-screen mode: draws the 25 x 80 screen at the terminal's
// top-left, every code-page-437 byte as its Unicode glyph in UTF-8 (so no byte
// of a cell ever reaches the terminal as a control character), or in a locale
// with an 8-bit character set as that set's byte, with frames and shades
// through the terminal's alternate character set; and sends only
// the cells that changed since the last draw. The sequences come from the
// terminal's terminfo entry (ncursesw's terminfo library); colours and
// attributes go out as one sequence where the terminal speaks ANSI, and
// nothing is sent after the last cell but the cursor's place, so one step of a
// menu costs well under a hundred bytes. While the terminal is smaller than
// 80 x 25 a notice asks for more room and the screen is kept for later.
class TerminalScreen {
 public:
  // Takes the terminal into full-screen mode (raw keyboard, alternate screen);
  // nullptr, with the reason in *error, when the terminal type is unknown or
  // cannot place the cursor.
  static std::unique_ptr<TerminalScreen> start(int in_fd, int out_fd, bool color,
                                               std::string* error);
  ~TerminalScreen();  // gives the normal screen and the terminal modes back
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes full-screen mode (again); draw() does so by itself when needed.
  void resume();
  void draw(const Screen& screen);
  // The terminal was resized: reads its size and draws everything again.
  void resized();
  // Gives the normal screen and the terminal modes back for a while; the next
  // draw takes full-screen mode again.
  void suspend();
  bool suspended() const { return suspended_; }
  bool too_small() const { return rows_ < kScreenRows || cols_ < kScreenCols; }
  void bell();
  // Bytes for the terminal as they stand (mode switches).
  void send(std::string_view bytes);
  // What leaves full-screen mode, for the terminal guard.
  const std::string& leave_sequence() const { return leave_; }
  ColorMode color_mode() const { return mode_; }
  const TerminalCharset& charset() const { return charset_; }

 private:
  struct Style {
    CellStyle look;
    bool known = false;
  };
  // What a cell's byte is sent as, and whether in the alternate character set.
  struct Glyph {
    std::string text;
    bool alternate = false;
  };

  TerminalScreen(int in_fd, int out_fd, std::unique_ptr<TerminfoEntry> entry, bool color);
  void read_capabilities(bool color);
  void read_size();
  void paint(const Screen& screen, bool full);
  void show_notice();
  void place_cursor(const Screen& screen);
  void move_to(int row, int col);
  void set_style(uint8_t attr);
  void set_cursor(int visibility);  // 0 hidden, 1 normal, 2 block
  void read_glyphs();
  void put_glyph(uint8_t ch);
  void set_alternate_charset(bool on);
  void flush();

  int in_fd_;
  int out_fd_;
  std::unique_ptr<TerminfoEntry> entry_;
  struct termios saved_modes_;
  bool have_saved_modes_ = false;

  // From terminfo.
  ColorMode mode_ = ColorMode::kMono;
  bool ansi_ = false;  // SGR parameters can be joined into one sequence
  std::string enter_;  // smcup
  std::string leave_;
  std::string clear_;
  std::string sgr0_, bold_, blink_, reverse_;
  std::string cursor_hidden_, cursor_normal_, cursor_block_;
  std::string bell_;
  bool auto_margin_glitch_ = false;  // writing the last cell scrolls the terminal
  std::array<std::string, 16> setaf_, setab_;
  TerminalCharset charset_;
  std::string smacs_, rmacs_, enacs_;
  std::array<Glyph, 256> glyphs_;

  int rows_ = 0;
  int cols_ = 0;
  Screen wanted_;  // what the program showed last
  bool have_wanted_ = false;
  Screen drawn_;  // what the terminal shows
  bool have_drawn_ = false;
  bool suspended_ = true;
  std::string out_;
  int cursor_row_ = -1;  // where the terminal's cursor is; -1 unknown
  int cursor_col_ = -1;
  Style style_;
  int cursor_visibility_ = -1;
  int alternate_ = -1;  // the terminal's character set: 1 alternate, 0 normal, -1 unknown
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_TERMINAL_SCREEN_H_
