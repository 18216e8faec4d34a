/*
 * Turns the terminal's cell reports into a pixel position by adding an offset, which place() works
 * out anew after clamping so that movement past an edge is not stored up.
 */
#include "platform/console/mouse_driver.h"

#include <algorithm>

namespace platform {

void MouseDriver::reset() {
  state_.buttons = 0;
  place(kWidth / 2, kHeight / 2 - 4);  // the centre cell: column 40, row 12
}

void MouseDriver::place(int x, int y) {
  state_.x = std::clamp(x, 0, kWidth - 1);
  state_.y = std::clamp(y, 0, kHeight - 1);
  offset_x_ = state_.x - terminal_x_;
  offset_y_ = state_.y - terminal_y_;
}

void MouseDriver::report(const MouseReport& report) {
  terminal_x_ = report.col * kCellPixels;
  terminal_y_ = report.row * kCellPixels;
  state_.buttons = report.buttons;
  if (!tracking_) {
    tracking_ = true;
    // Moves nothing but sets the offset: with the pointer at (320, 96), a first report at column
    // 10, row 5 is (80, 40) and gives (240, 56).
    place(state_.x, state_.y);
    return;
  }
  place(terminal_x_ + offset_x_, terminal_y_ + offset_y_);
}

void MouseDriver::move(int x, int y) { place(x, y); }

bool MouseDriver::at_edge() const {
  if (!tracking_ || state_.buttons != 0) return false;
  return terminal_x_ == 0 || terminal_y_ == 0 || terminal_y_ >= kHeight - kCellPixels;
}

void MouseDriver::push_to_edge() {
  offset_x_ = offset_y_ = 0;
  place(terminal_x_, terminal_y_);
}

}  // namespace platform
