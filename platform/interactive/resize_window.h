#ifndef PLATFORM_INTERACTIVE_RESIZE_WINDOW_H_
#define PLATFORM_INTERACTIVE_RESIZE_WINDOW_H_

#include "platform/platform.h"

namespace platform {

inline constexpr char kResizeKeys[] =
    " Arrows:Size   Shift+Arrows:Move   Enter:Accept   Esc:Cancel";

// Lets the user move and size the current window. The arrows move its
// bottom-right corner, Shift with the arrows (the characters 4, 8, 6 and 2)
// moves it as a whole; Enter keeps the new geometry (true), Esc puts the old
// one back with the contents it had (false). The window never leaves the
// screen and never gets smaller than 3 x 3. Meanwhile a line at the bottom of
// the screen (at the top while the window covers the bottom row) names the
// keys. The window's contents keep their place from its top-left corner.
bool resize_window(Platform& p);

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_RESIZE_WINDOW_H_
