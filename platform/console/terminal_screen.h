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
// menu costs well under a hundred bytes. A whole screen starts with a clear,
// and the blanks the clear made are not sent again; a run of one ASCII
// character goes out as one repeat where the terminal has one, and every
// cursor move is the shortest of the terminal's ways. While the terminal is smaller than 80 x 25 a
// notice asks for more room and the screen is kept for later.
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
  // The shortest way the terminal has from where its cursor is to (row,
  // col), and the shorter of its ways along a row or down and up a column.
  std::string cheapest_move(int row, int col) const;
  std::string along_row(int from, int to) const;
  std::string along_column(int from, int to) const;
  // Sends the cells of row r from c that need sending and share c's
  // character and attribute as one repeat, where that is shorter; how many
  // it sent (0: none, the cell goes out alone).
  int send_run(const Screen& screen, int r, int c, bool full);
  // Whether the clear of a whole screen left this cell as the program wants
  // it: a blank in the terminal's own colours, not in reverse video.
  bool cleared_already(const Cell& cell) const;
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
  // Cursor moves, "" where the terminal has none of that kind.
  std::string cr_, cuf1_, cub1_, cuu1_;
  bool has_hpa_ = false, has_vpa_ = false, has_cuf_ = false, has_cub_ = false;
  bool has_cud_ = false, has_cuu_ = false;
  bool has_rep_ = false;  // repeats a character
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
  // After the last column of a row was written, the cursor waits at its end
  // to wrap: on that row, its column not sure, until a carriage return.
  int wrap_row_ = -1;
  Style style_;
  int cursor_visibility_ = -1;
  int alternate_ = -1;  // the terminal's character set: 1 alternate, 0 normal, -1 unknown
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_TERMINAL_SCREEN_H_
