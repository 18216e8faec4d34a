/*
 * Keeps a text window as its own grid of cells, frame included, and edits that grid; the screen
 * changes only when draw_onto copies the grid there. Geometry is checked against the screen before
 * cells are laid out, in the constructor and in reshape. Writing, scrolling and field operations
 * take interior positions, which inner_cell shifts past the frame while there is one. Operations
 * that alter what is shown end by setting a dirty flag the window shares with its creator.
 */
#include "platform/screen/window.h"

#include <algorithm>

#include "platform/base/error.h"

namespace platform {

Window::Window(const WindowParams& params, const Screen* under, bool* dirty)
    : params_(params),
      framed_(params.frame_attr != 0),
      text_attr_(static_cast<uint8_t>(params.screen_attr)),
      dirty_(dirty) {
  // Throws before the grid exists, so its size below is positive and the reads from `under` stay
  // within the screen's cells.
  check_geometry(params.row, params.col, params.height, params.width, framed_);
  cells_.assign(static_cast<size_t>(params_.height) * params_.width,
                Cell{' ', static_cast<uint8_t>(params_.screen_attr)});
  if (under != nullptr) {
    for (int r = 0; r < params_.height; ++r) {
      for (int c = 0; c < params_.width; ++c)
        cell(r, c) = under->at(params_.row + r, params_.col + c);
    }
  }
  // Comes after the copy from `under`, so the frame replaces the screen cells copied into the
  // outer ring.
  if (framed_) draw_frame();
  changed();
}

namespace {

// The smallest height and width of a window with an interior.
int min_size(bool framed) { return framed ? 3 : 1; }

// One coordinate and extent of a window, fitted into the screen's cells
// `first` to `end` - 1 that way; true when they lay there already.
bool fit_span(int& at, int& extent, int smallest, int first, int end) {
  const int asked_at = at;
  const int asked_extent = extent;
  // The extent is settled first because the highest allowed start depends on it. With cells 0 to
  // 24, start 20 and extent 10 become 15 and 10; start 20 and extent 30 become 0 and 25. Needs
  // `end - first` to be at least `smallest`, as std::clamp requires ordered bounds.
  extent = std::clamp(extent, smallest, end - first);
  at = std::clamp(at, first, end - extent);
  return at == asked_at && extent == asked_extent;
}

}  // namespace

// Only the rows are held to the given band; columns may use the whole screen width. The band must
// have at least 3 rows for a framed window and 1 for an unframed one.
WindowParams Window::fitted(WindowParams params, int top, int bottom) {
  const int smallest = min_size(params.frame_attr != 0);
  fit_span(params.row, params.height, smallest, top, bottom);
  fit_span(params.col, params.width, smallest, 0, kScreenCols);
  return params;
}

// Fits copies of the values and rejects the geometry if fitting would alter them, so the same rule
// serves here and in fitted(). The message reports the values asked for.
void Window::check_geometry(int row, int col, int height, int width, bool framed) {
  int r = row, c = col, h = height, w = width;
  const bool rows_fit = fit_span(r, h, min_size(framed), 0, kScreenRows);
  const bool cols_fit = fit_span(c, w, min_size(framed), 0, kScreenCols);
  if (!rows_fit || !cols_fit) {
    throw platform_error(kWindowOffScreen, "row " + std::to_string(row) + ", column " +
                                               std::to_string(col) + ", " + std::to_string(height) +
                                               " x " + std::to_string(width));
  }
}

Cell frame_cell(const WindowParams& params, int row, int col) {
  const uint8_t a = static_cast<uint8_t>(params.frame_attr);
  const int last_row = params.height - 1, last_col = params.width - 1;
  if (row == 0 && col > 0 && col < last_col) {
    std::string_view title = params.title;
    const auto room = static_cast<size_t>(std::max(params.width - 2, 0));
    if (title.size() > room) title = title.substr(0, room);
    // At width 20 a 5-character title starts at column 7 and ends at 11; a title cut to the 18
    // columns of room starts at 1, so the corners stay free.
    const int start = (params.width - static_cast<int>(title.size())) / 2;
    if (col >= start && col < start + static_cast<int>(title.size())) {
      return {static_cast<uint8_t>(title[static_cast<size_t>(col - start)]), a};
    }
  }
  if (row == 0 && col == 0) return {kFrameTopLeft, a};
  if (row == 0 && col == last_col) return {kFrameTopRight, a};
  if (row == last_row && col == 0) return {kFrameBottomLeft, a};
  if (row == last_row && col == last_col) return {kFrameBottomRight, a};
  if (row == 0 || row == last_row) return {kFrameHorizontal, a};
  // Whatever is left counts as a side, so an interior position would get a vertical line too;
  // callers pass ring positions only.
  return {kFrameVertical, a};
}

void Window::draw_frame() {
  const int h = params_.height, w = params_.width;
  for (int c = 0; c < w; ++c) {
    cell(0, c) = frame_cell(params_, 0, c);
    cell(h - 1, c) = frame_cell(params_, h - 1, c);
  }
  for (int r = 1; r < h - 1; ++r) {
    cell(r, 0) = frame_cell(params_, r, 0);
    cell(r, w - 1) = frame_cell(params_, r, w - 1);
  }
}

void Window::blank_frame() {
  const Cell blank{' ', static_cast<uint8_t>(params_.screen_attr)};
  for (int c = 0; c < params_.width; ++c) {
    cell(0, c) = blank;
    cell(params_.height - 1, c) = blank;
  }
  for (int r = 0; r < params_.height; ++r) {
    cell(r, 0) = blank;
    cell(r, params_.width - 1) = blank;
  }
}

// Does no range check: a position outside the interior lands on the frame, in another row or
// beyond the grid, so callers check or clip first.
Cell& Window::inner_cell(int row, int col) {
  return cell(row + (framed_ ? 1 : 0), col + (framed_ ? 1 : 0));
}

const Cell& Window::inner_cell(int row, int col) const {
  return cell(row + (framed_ ? 1 : 0), col + (framed_ ? 1 : 0));
}

void Window::set_cursor(int row, int col) {
  if (row < 0 || col < 0 || row >= inner_rows() || col >= inner_cols()) {
    throw platform_error(kCursorOutsideWindow,
                         "row " + std::to_string(row) + ", column " + std::to_string(col));
  }
  cursor_row_ = row;
  cursor_col_ = col;
  changed();
}

// Recolours the interior but keeps its characters and the frame. Blanks made later by clear and
// scroll take the new attribute as well, since they read it from params_.
void Window::set_window_attr(int attr) {
  params_.screen_attr = attr;
  text_attr_ = static_cast<uint8_t>(attr);
  for (int r = 0; r < inner_rows(); ++r) {
    for (int c = 0; c < inner_cols(); ++c) inner_cell(r, c).attr = static_cast<uint8_t>(attr);
  }
  changed();
}

void Window::clear() {
  const Cell blank{' ', static_cast<uint8_t>(params_.screen_attr)};
  for (int r = 0; r < inner_rows(); ++r) {
    for (int c = 0; c < inner_cols(); ++c) inner_cell(r, c) = blank;
  }
  cursor_row_ = 0;
  cursor_col_ = 0;
  changed();
}

void Window::scroll(int rows, int cols) {
  const int h = inner_rows(), w = inner_cols();
  const Cell blank{' ', static_cast<uint8_t>(params_.screen_attr)};
  // Nothing would survive such a shift, so the interior is just cleared. clear() homes the cursor,
  // but a scroll must leave it in place, hence the saved position.
  if (std::abs(rows) >= h || std::abs(cols) >= w) {
    int keep_row = cursor_row_, keep_col = cursor_col_;
    clear();
    cursor_row_ = keep_row;
    cursor_col_ = keep_col;
    return;
  }
  // Source and target cells overlap, so the shift reads from a copy.
  std::vector<Cell> old(static_cast<size_t>(h) * w);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) old[r * w + c] = inner_cell(r, c);
  }
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      // Each cell takes what lay `rows` below and `cols` to the right. With rows = 1, row 0 gets
      // old row 1 and the last row turns blank.
      int sr = r + rows, sc = c + cols;
      inner_cell(r, c) = (sr >= 0 && sr < h && sc >= 0 && sc < w) ? old[sr * w + sc] : blank;
    }
  }
  changed();
}

void Window::new_line() {
  cursor_col_ = 0;
  // On the last row the cursor stays and the contents move up instead; in a one-row interior that
  // clears the line.
  if (cursor_row_ + 1 >= inner_rows()) {
    scroll(1, 0);
  } else {
    ++cursor_row_;
  }
  changed();
}

void Window::put_char(uint8_t c) {
  switch (c) {
    case '\n':
      new_line();
      return;
    case '\r':
      cursor_col_ = 0;
      return;
    case '\t': {
      // From column 3 the next stop is 8, from 8 it is 16. In an interior 12 wide the blanks stop
      // at 12, and the next printed character wraps.
      int next = (cursor_col_ / 8 + 1) * 8;
      while (cursor_col_ < next && cursor_col_ < inner_cols()) {
        inner_cell(cursor_row_, cursor_col_) = {' ', text_attr_};
        ++cursor_col_;
      }
      return;
    }
    default:
      break;
  }
  // Wrapping waits for the next printed character, so text that exactly fills the bottom row does
  // not scroll, and a "\n" after a full row leaves no empty line.
  if (cursor_col_ >= inner_cols()) new_line();
  inner_cell(cursor_row_, cursor_col_) = {c, text_attr_};
  ++cursor_col_;
}

void Window::write(std::string_view text) {
  for (char c : text) put_char(static_cast<uint8_t>(c));
  changed();
}

void Window::write_field(int row, int col, int length, std::string_view text) {
  if (row < 0 || col < 0 || row >= inner_rows() || col >= inner_cols()) {
    throw platform_error(kCursorOutsideWindow,
                         "field at row " + std::to_string(row) + ", column " + std::to_string(col));
  }
  // A field of 10 cells at column 75 of 80 is cut to 5. A zero or negative length writes nothing.
  int n = std::min(length, inner_cols() - col);
  for (int i = 0; i < n; ++i) {
    inner_cell(row, col + i).ch =
        static_cast<size_t>(i) < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
  }
  changed();
}

void Window::set_field_attr(int row, int col, int length, int attr) {
  if (row < 0 || col < 0 || row >= inner_rows() || col >= inner_cols()) {
    throw platform_error(kCursorOutsideWindow,
                         "field at row " + std::to_string(row) + ", column " + std::to_string(col));
  }
  int n = std::min(length, inner_cols() - col);
  for (int i = 0; i < n; ++i) inner_cell(row, col + i).attr = static_cast<uint8_t>(attr);
  changed();
}

void Window::unframe() {
  if (!framed_) return;
  // Taken while the frame still counts, because inner_top() and inner_left() change with framed_.
  // For a window at row 5, interior row 0 is screen row 6, which becomes interior row 1 once the
  // frame is gone.
  int screen_row = inner_top() + cursor_row_, screen_col = inner_left() + cursor_col_;
  blank_frame();
  framed_ = false;
  cursor_row_ = screen_row - inner_top();
  cursor_col_ = screen_col - inner_left();
  changed();
}

void Window::reframe() {
  // The size is tested again because an unframed window may have been reshaped below the 3 x 3 a
  // frame needs.
  if (framed_ || params_.frame_attr == 0 || params_.height < 3 || params_.width < 3) return;
  int screen_row = inner_top() + cursor_row_, screen_col = inner_left() + cursor_col_;
  framed_ = true;
  draw_frame();
  // The frame overwrites the outer cells, so a cursor that stood on one of them is moved to the
  // nearest interior cell.
  cursor_row_ = std::clamp(screen_row - inner_top(), 0, inner_rows() - 1);
  cursor_col_ = std::clamp(screen_col - inner_left(), 0, inner_cols() - 1);
  changed();
}

void Window::reshape(int row, int col, int height, int width) {
  // Checked before anything is changed, so a rejected geometry leaves the window as it was.
  check_geometry(row, col, height, width, framed_);
  const int old_rows = inner_rows(), old_cols = inner_cols();
  // The interior is saved first because a new width changes where each row starts in the grid.
  std::vector<Cell> old(static_cast<size_t>(old_rows) * old_cols);
  for (int r = 0; r < old_rows; ++r) {
    for (int c = 0; c < old_cols; ++c) old[r * old_cols + c] = inner_cell(r, c);
  }
  params_.row = row;
  params_.col = col;
  params_.height = height;
  params_.width = width;
  cells_.assign(static_cast<size_t>(height) * width,
                Cell{' ', static_cast<uint8_t>(params_.screen_attr)});
  // Copies the part both sizes share: a framed 10 x 30 window made 6 x 40 keeps 4 rows of 28
  // columns.
  for (int r = 0; r < std::min(old_rows, inner_rows()); ++r) {
    for (int c = 0; c < std::min(old_cols, inner_cols()); ++c)
      inner_cell(r, c) = old[r * old_cols + c];
  }
  if (framed_) draw_frame();
  cursor_row_ = std::min(cursor_row_, inner_rows() - 1);
  cursor_col_ = std::min(cursor_col_, inner_cols() - 1);
  changed();
}

void Window::draw_onto(Screen* screen) const {
  for (int r = 0; r < params_.height; ++r) {
    const Cell* src = &cells_[r * params_.width];
    // Whole rows can be copied because both grids are stored row by row and the checked geometry
    // keeps each row inside the screen.
    std::copy(src, src + params_.width, &screen->at(params_.row + r, params_.col));
  }
}

}  // namespace platform
