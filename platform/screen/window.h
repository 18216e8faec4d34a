#ifndef PLATFORM_SCREEN_WINDOW_H_
#define PLATFORM_SCREEN_WINDOW_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/screen.h"

namespace platform {

// The arguments a window was opened with (size and place include the frame).
// Every field has a default, so a window is given by designated initialisers
// that name only what it needs.
struct WindowParams {
  int number = 0;
  int screen_attr = 0x07;
  int frame_attr = 0;  // 0: no frame
  std::string title = {};
  int row = 0;
  int col = 0;
  int height = 0;
  int width = 0;
};

// Box characters of a single-line frame.
inline constexpr uint8_t kFrameTopLeft = 0xDA;
inline constexpr uint8_t kFrameTopRight = 0xBF;
inline constexpr uint8_t kFrameBottomLeft = 0xC0;
inline constexpr uint8_t kFrameBottomRight = 0xD9;
inline constexpr uint8_t kFrameHorizontal = 0xC4;
inline constexpr uint8_t kFrameVertical = 0xB3;

// The cell a framed window shows at (row, col) of its outer ring (row 0 or
// height - 1, or column 0 or width - 1, counted from its top-left corner):
// the corners, the lines and, in the top line, the title centred between
// the corners (cut to fit), all in the frame attribute. Works for any size,
// on the screen or not.
Cell frame_cell(const WindowParams& params, int row, int col);

// A numbered text window. It owns its cells, so text written to it while it is
// covered is kept. Positions given to its operations are interior positions.
class Window {
 public:
  // Throws platform_error 1201 when the window does not lie wholly on the
  // screen or leaves no interior (as fitted() would change it). With
  // `under`, the window starts with those cells (what the screen shows under
  // it) instead of blanks.
  Window(const WindowParams& params, const Screen* under, bool* dirty);

  // The place and size nearest to those of `params` that a window can have
  // within the screen's rows `top` to `bottom` - 1: moved into them, then
  // shrunk to them when still larger, and grown to the smallest window with
  // an interior when smaller. The same when they lie there already.
  static WindowParams fitted(WindowParams params, int top = 0, int bottom = kScreenRows);

  const WindowParams& params() const { return params_; }
  int number() const { return params_.number; }
  bool framed() const { return framed_; }

  int inner_top() const { return params_.row + (framed_ ? 1 : 0); }
  int inner_left() const { return params_.col + (framed_ ? 1 : 0); }
  int inner_rows() const { return params_.height - (framed_ ? 2 : 0); }
  int inner_cols() const { return params_.width - (framed_ ? 2 : 0); }

  // The cursor, in interior coordinates.
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_ < inner_cols() ? cursor_col_ : inner_cols() - 1; }
  void set_cursor(int row, int col);  // 1202 outside the interior

  uint8_t text_attr() const { return text_attr_; }
  void set_text_attr(int attr) { text_attr_ = static_cast<uint8_t>(attr); }
  void set_window_attr(int attr);

  void clear();
  // Positive counts move the contents up or left; a count as large as the
  // interior clears it.
  void scroll(int rows, int cols);

  // Teletype output at the cursor in the text attribute: "\n" starts the next
  // line, "\r" returns to column 0, "\t" moves to the next multiple of 8; at the
  // right edge the text goes on in the next line, and at the bottom the
  // interior scrolls up.
  void write(std::string_view text);
  void new_line();

  // The text in a field of `length` cells from (row, col), padded with blanks
  // and cut at the field's end (and at the interior's right edge); the cells
  // keep their attributes and the cursor stays where it is.
  void write_field(int row, int col, int length, std::string_view text);
  void set_field_attr(int row, int col, int length, int attr);

  void unframe();
  void reframe();

  // New place and size (frame included); the interior keeps its contents from
  // the top-left corner on. Throws 1201 when the new geometry is invalid.
  void reshape(int row, int col, int height, int width);

  Cell& inner_cell(int row, int col);
  const Cell& inner_cell(int row, int col) const;

  // Copies the window's cells onto the screen.
  void draw_onto(Screen* screen) const;

 private:
  static void check_geometry(int row, int col, int height, int width, bool framed);
  Cell& cell(int row, int col) { return cells_[row * params_.width + col]; }
  const Cell& cell(int row, int col) const { return cells_[row * params_.width + col]; }
  void draw_frame();
  void blank_frame();
  void put_char(uint8_t c);
  void changed() { *dirty_ = true; }

  WindowParams params_;
  bool framed_;
  std::vector<Cell> cells_;  // the whole window, frame included
  int cursor_row_ = 0;
  int cursor_col_ = 0;  // may equal inner_cols(): the next character wraps first
  uint8_t text_attr_;
  bool* dirty_;
};

}  // namespace platform

#endif  // PLATFORM_SCREEN_WINDOW_H_
