#ifndef TOOLS_SCRTOOL_LAYOUT_RENDER_H_
#define TOOLS_SCRTOOL_LAYOUT_RENDER_H_

#include <ostream>

#include "tools/scrtool/editor_picture.h"

namespace scrtool {

// Draws the view of the editor's picture as text, without the frame: one
// line a form row, in UTF-8, and data-field cells as "_" or, with
// `reverse_video`, as the cell in reverse video (a terminal's view of the
// editor's highlight).
void render_layout(const EditorPicture& picture, bool reverse_video, std::ostream& out);

}  // namespace scrtool

#endif  // TOOLS_SCRTOOL_LAYOUT_RENDER_H_
