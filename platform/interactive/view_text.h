#ifndef PLATFORM_INTERACTIVE_VIEW_TEXT_H_
#define PLATFORM_INTERACTIVE_VIEW_TEXT_H_

#include <string_view>

#include "platform/platform.h"

namespace platform {

// Shows a text read-only in the interior of the current window, which it
// clears: the moving keys, Ctrl+F and F3 to find; Esc or F10 leave. The
// key-help line is at the bottom of the screen unless it was switched off.
void view_text(Platform& p, std::string_view text);

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_VIEW_TEXT_H_
