#ifndef FORMDRAW_EDITOR_FORM_VIEW_H_
#define FORMDRAW_EDITOR_FORM_VIEW_H_

#include <string_view>

#include "formdraw/model/designed_window.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"
#include "platform/records/record_text.h"

namespace formdraw {

// The cursor stops at this row and column: positions are 16-bit integers in
// layout files, and a record beyond them could not be read back.
inline constexpr int kLastFormPosition = platform::kMaxRecordInteger - 1;

// The part of the form that the editing window shows, and the form cursor.
// The model is the truth: the view origin is `windowstart`, its size
// `windowsize`, the cursor `mycursord`; the window only shows them. Form cell
// (r, c) appears at window cell (r - SR, c - SC) for the origin (SR, SC).
//
// The drawing operations work on the current window, which is the editing
// window whenever the editor runs them.
class FormView {
 public:
  FormView(platform::Platform& p, LayoutModel& model) : p_(p), model_(model) {}

  platform::Platform& platform() { return p_; }
  LayoutModel& model() { return model_; }
  const LayoutModel& model() const { return model_; }

  RowCol form_cursor() const;
  RowCol origin() const;    // windowstart: the form cell in the top-left corner
  WindowSize size() const;  // windowsize: rows and columns shown, each less one

  bool visible(int row, int col) const;

  // Makes (row, col) the form cursor, scrolling the view first when it is
  // not visible, and puts the text cursor on it. Both are kept within 0 and
  // kLastFormPosition.
  void move_form_cursor(int row, int col);

  // Writes the visible part of a text placed at a form position; the rest of
  // the run of `length` cells is blanked. Nothing when no part is visible.
  void draw_text(int row, int col, int length, std::string_view text);
  // Sets the attribute of the visible part of a run of form cells.
  void paint_cells(int row, int col, int length, int attr);

  // Draws every text and paints every field lying (partly) in the form
  // rectangle, texts first so that fields show on top. Gives up as soon as a
  // key is waiting (false): the key loop repaints after handling it.
  bool repaint_area(int row1, int row2, int col1, int col2);
  bool repaint_view();

 private:
  // Moves the view origin: the window's contents scroll, and only the strip
  // that came into view is repainted.
  void scroll_step(RowCol to);

  platform::Platform& p_;
  LayoutModel& model_;
};

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_FORM_VIEW_H_
