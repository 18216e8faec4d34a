#ifndef FORMDRAW_KIT_STATUS_LINE_H_
#define FORMDRAW_KIT_STATUS_LINE_H_

#include <string_view>

#include "platform/platform.h"

namespace formdraw {

// The one-row key summary on the screen's last row (window 83, no frame).
// A mode may open its own status line over another one; the operations below
// act on the one opened last, and the older one shows again once it is gone.
// All three leave the caller's window current.

// Opens a status line in `attr` (formdraw uses 0x70) showing the text, padded
// with blanks to the screen width or cut at its right edge.
void show_status_line(platform::Platform& p, int attr, std::string_view text);

// Removes the status line opened last. Without one it raises platform_error
// 1203 (no such window): callers pair it with show_status_line.
void remove_status_line(platform::Platform& p);

// Brings the status line to the front again, for instance after a window
// that covered it was removed (1203 when there is none).
void status_line_to_front(platform::Platform& p);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_STATUS_LINE_H_
