#ifndef PLATFORM_CONSOLE_PASTE_MODE_H_
#define PLATFORM_CONSOLE_PASTE_MODE_H_

#include <string_view>

namespace platform {

// Bracketed paste: the terminal marks text pasted into it (ESC [200~ before,
// ESC [201~ after), so that the key decoder reads a paste as text and never
// as keys. On while a program has the full screen, off whenever the terminal
// is given back. Terminals that do not know the mode ignore it.
inline constexpr std::string_view kPasteModeOn = "\x1b[?2004h";
inline constexpr std::string_view kPasteModeOff = "\x1b[?2004l";

}  // namespace platform

#endif  // PLATFORM_CONSOLE_PASTE_MODE_H_
