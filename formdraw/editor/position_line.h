#ifndef FORMDRAW_EDITOR_POSITION_LINE_H_
#define FORMDRAW_EDITOR_POSITION_LINE_H_

#include "formdraw/model/layout_model.h"
#include "platform/platform.h"

namespace formdraw {

// The editor's top line (window 85): the form cursor's row and column, the
// insert or overwrite mode, and what lies under the cursor, a data field's
// type and name or a quoted text. Each operation writes into window 85 and
// leaves the window that was current current again.

// Rewrites the numbers and the under-cursor information; skipped while a key
// is waiting, since the next pass of the key loop comes straight back here.
void refresh_position_line(platform::Platform& p, const LayoutModel& model);

// Rewrites the whole line: the labels, the mode word and the rest.
void draw_position_line(platform::Platform& p, const LayoutModel& model);

// Rewrites only the mode word ("insert" or "overwrite").
void draw_mode_word(platform::Platform& p, const LayoutModel& model);

// Cell 29: "*" while the layout has unsaved changes, else blank.
void draw_changed_mark(platform::Platform& p, bool changed);

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_POSITION_LINE_H_
