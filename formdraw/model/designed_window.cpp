#include "formdraw/model/designed_window.h"

namespace formdraw {

namespace {

constexpr RowCol kDefaultWindowPos = {1, 0};
// The screen rows between the position line and the status line.
constexpr int kFirstRow = 1;
constexpr int kRows = platform::kScreenRows - 2;

// The designed window of the given size at the layout's `windowpos`.
platform::WindowParams window_of_size(const LayoutModel& model, WindowSize size) {
  const RowCol* stored_pos = model.windowpos.first();
  const RowCol pos = stored_pos != nullptr ? *stored_pos : kDefaultWindowPos;
  return {.frame_attr = kEditorFrameAttr,
          .row = pos.row,
          .col = pos.col,
          .height = size.rows + kSizeExtra,
          .width = size.cols + kSizeExtra};
}

bool same_place(const platform::WindowParams& a, const platform::WindowParams& b) {
  return a.row == b.row && a.col == b.col;
}

bool same_size(const platform::WindowParams& a, const platform::WindowParams& b) {
  return a.height == b.height && a.width == b.width;
}

}  // namespace

platform::WindowParams designed_window(const LayoutModel& model) {
  return window_of_size(model, *model.windowsize.first());
}

WindowFit fitted_designed_window(const LayoutModel& model) {
  WindowFit fit;
  const WindowSize* stored = model.windowsize.first();
  fit.sized = stored == nullptr;
  const platform::WindowParams asked =
      window_of_size(model, fit.sized ? *LayoutModel().windowsize.first() : *stored);
  fit.window = platform::Window::fitted(asked);
  // One that does not fit goes between the position line and the status
  // line, as a new layout's window stands.
  if (!same_place(fit.window, asked) || !same_size(fit.window, asked)) {
    fit.window = platform::Window::fitted(asked, kFirstRow, kFirstRow + kRows);
  }
  fit.moved = !same_place(fit.window, asked);
  fit.resized = !same_size(fit.window, asked);
  return fit;
}

WindowFit fit_designed_window(LayoutModel& model) {
  const WindowFit fit = fitted_designed_window(model);
  if (fit.sized || fit.resized) {
    model.windowsize.replace({fit.window.height - kSizeExtra, fit.window.width - kSizeExtra});
  }
  if (fit.moved) model.windowpos.replace({fit.window.row, fit.window.col});
  return fit;
}

}  // namespace formdraw
