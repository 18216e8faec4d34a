#ifndef TOOLS_SCRTOOL_EDITOR_PICTURE_H_
#define TOOLS_SCRTOOL_EDITOR_PICTURE_H_

#include <vector>

#include "formdraw/model/layout_model.h"
#include "platform/screen/window.h"
#include "tools/scrtool/cell_grid.h"

namespace scrtool {

// The editing window as the layout editor shows it when it opens: the frame
// with its title around the view of the form from its origin, free text in
// the window's attribute and data-field cells in the field attribute over
// it. The window is the one the editor opens, fitted as it fits it (a new
// layout's size when the layout has none, a window larger than the screen
// shrunk onto it); where it lies on the screen plays no part.
class EditorPicture final : public CellGrid {
 public:
  // The model must outlive the picture.
  explicit EditorPicture(const formdraw::LayoutModel& model);

  int rows() const override { return view_rows_ + 2; }
  int cols() const override { return view_cols_ + 2; }
  void row(int row, std::vector<platform::Cell>* cells) const override;

  // The view alone: form row `form_row` (0 to view_rows() - 1) as it shows
  // inside the frame.
  int view_rows() const { return view_rows_; }
  int view_cols() const { return view_cols_; }
  void view_row(int form_row, std::vector<platform::Cell>* cells) const;

 private:
  const formdraw::LayoutModel& model_;
  platform::WindowParams window_;
  int view_rows_;
  int view_cols_;
};

}  // namespace scrtool

#endif  // TOOLS_SCRTOOL_EDITOR_PICTURE_H_
