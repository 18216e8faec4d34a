#ifndef TOOLS_SCRTOOL_LAYOUT_RENDER_H_
#define TOOLS_SCRTOOL_LAYOUT_RENDER_H_

#include <ostream>

#include "formdraw/model/layout_model.h"

namespace scrtool {

// Draws the form as the designed window shows it from the form's origin:
// windowsize rows + 1 lines of cols + 1 cells (20, 77 when the layout has
// none), free text as placed, in UTF-8, and data-field cells as "_" or, with
// `reverse_video`, as the cell in reverse video (a terminal's view of the
// editor's highlight). One row at a time, so even a huge window needs little
// memory.
void render_layout(const formdraw::LayoutModel& model, bool reverse_video, std::ostream& out);

}  // namespace scrtool

#endif  // TOOLS_SCRTOOL_LAYOUT_RENDER_H_
