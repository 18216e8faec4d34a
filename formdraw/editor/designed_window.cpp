#include "formdraw/editor/designed_window.h"

namespace formdraw {

namespace {

constexpr RowCol kDefaultWindowPos = {1, 0};
// The screen rows between the position line and the status line.
constexpr int kFirstRow = 1;
constexpr int kRows = platform::kScreenRows - 2;

}  // namespace

platform::WindowParams designed_window(const LayoutModel& model) {
  const WindowSize size = *model.windowsize.first();
  const RowCol* stored_pos = model.windowpos.first();
  const RowCol pos = stored_pos != nullptr ? *stored_pos : kDefaultWindowPos;
  return {.frame_attr = kEditorFrameAttr,
          .row = pos.row,
          .col = pos.col,
          .height = size.rows + kSizeExtra,
          .width = size.cols + kSizeExtra};
}

WindowFit fit_designed_window(LayoutModel& model) {
  WindowFit fit;
  if (model.windowsize.empty()) {
    model.windowsize.replace(*LayoutModel().windowsize.first());
    fit.sized = true;
  }
  const platform::WindowParams asked = designed_window(model);
  platform::WindowParams w = platform::Window::fitted(asked);
  // One that does not fit goes between the position line and the status
  // line, as a new layout's window stands.
  if (w.row != asked.row || w.col != asked.col || w.height != asked.height ||
      w.width != asked.width) {
    w = platform::Window::fitted(asked, kFirstRow, kFirstRow + kRows);
  }
  if (w.row != asked.row || w.col != asked.col) {
    model.windowpos.replace({w.row, w.col});
    fit.moved = true;
  }
  if (w.height != asked.height || w.width != asked.width) {
    model.windowsize.replace({w.height - kSizeExtra, w.width - kSizeExtra});
    fit.resized = true;
  }
  return fit;
}

}  // namespace formdraw
