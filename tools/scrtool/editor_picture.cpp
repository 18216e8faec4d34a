/*
 * Composes the editing window's cells from the layout model, one row at a time. The constructor
 * fixes the window's size and frame once; row() then draws the border rows from the frame alone
 * and hands inner rows to view_row(), which paints texts and fields clipped to the view. Cells are
 * not cached, so each call reads the model afresh.
 */
#include "tools/scrtool/editor_picture.h"

#include <algorithm>

#include "formdraw/model/designed_window.h"

namespace scrtool {

EditorPicture::EditorPicture(const formdraw::LayoutModel& model) : model_(model) {
  const platform::WindowParams fitted = formdraw::fitted_designed_window(model).window;
  // The fitted size includes the frame, one cell on each side: a window 80 wide leaves a view of
  // 78 columns.
  view_rows_ = fitted.height - 2;
  view_cols_ = fitted.width - 2;
  window_ = {.screen_attr = formdraw::kFormAttr,
             .frame_attr = formdraw::kEditorFrameAttr,
             .title = formdraw::kEditorTitle,
             .height = fitted.height,
             .width = fitted.width};
}

void EditorPicture::view_row(int form_row, std::vector<platform::Cell>* cells) const {
  const long cols = view_cols_;
  cells->assign(static_cast<size_t>(cols), {' ', static_cast<uint8_t>(formdraw::kFormAttr)});
  // Texts first, in table order, each over its run of cells; then the
  // fields' cells take the field attribute over whatever lies there.
  model_.txtfield.for_each_in_rows(form_row, form_row, [&](const formdraw::TxtField& t) {
    // Clips the run to the view: a text at column -2 with length 5 fills columns 0 to 2, starting
    // with its third character.
    const long first = std::max<long>(t.col, 0);
    const long last = std::min<long>(static_cast<long>(t.col) + t.length, cols);
    for (long col = first; col < last; ++col) {
      // Cells of the run past the text's own characters become blanks, which hides an earlier text
      // lying there.
      const auto at = static_cast<size_t>(col - t.col);
      (*cells)[static_cast<size_t>(col)].ch =
          at < t.text.size() ? static_cast<uint8_t>(t.text[at]) : ' ';
    }
  });
  model_.field.for_each_in_rows(form_row, form_row, [&](const formdraw::Field& f) {
    const long first = std::max<long>(f.col, 0);
    const long last = std::min<long>(static_cast<long>(f.col) + f.length, cols);
    for (long col = first; col < last; ++col) {
      (*cells)[static_cast<size_t>(col)].attr = static_cast<uint8_t>(formdraw::kFieldAttr);
    }
  });
}

void EditorPicture::row(int row, std::vector<platform::Cell>* cells) const {
  const int last = rows() - 1;
  if (row == 0 || row == last) {
    cells->resize(static_cast<size_t>(cols()));
    for (int col = 0; col < cols(); ++col) {
      (*cells)[static_cast<size_t>(col)] = platform::frame_cell(window_, row, col);
    }
    return;
  }
  view_row(row - 1, cells);
  // The side frame cells go on last because view_row() replaces the whole vector.
  cells->insert(cells->begin(), platform::frame_cell(window_, row, 0));
  cells->push_back(platform::frame_cell(window_, row, cols() - 1));
}

}  // namespace scrtool
