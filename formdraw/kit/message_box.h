#ifndef FORMDRAW_KIT_MESSAGE_BOX_H_
#define FORMDRAW_KIT_MESSAGE_BOX_H_

#include <string_view>

#include "platform/platform.h"

namespace formdraw {

// Shows a short message and waits for one key (a mouse button counts). The
// text, which may hold "\n" line breaks, appears in a framed box of 5 rows by
// 32 columns at (row, col), green with a red frame (window 67), or of
// text_rows + 2 rows for a longer text; under it, on the row after the box,
// a black-on-white "   Press any key   " bar (window 66). The cursor
// is hidden while the box waits; both windows are removed and the cursor shown
// again before returning, so the screen is as it was.
void message_box(platform::Platform& p, int row, int col, std::string_view text, int text_rows = 3);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_MESSAGE_BOX_H_
