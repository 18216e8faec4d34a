#ifndef PLATFORM_INTERACTIVE_CHOOSE_FILE_H_
#define PLATFORM_INTERACTIVE_CHOOSE_FILE_H_

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// The platform's file chooser, in the current window: a scrolling list of
// the entries of `directory` ("" is the current directory) whose names match
// `mask` (letter case ignored), by name, subdirectories first with a "/"
// after them and ".." to go up. Up, Down, PgUp, PgDn, Home and End move;
// typed characters jump to the next name starting with what was typed so
// far; Enter on a directory lists it, Enter on a file gives true with its
// path as the file system spells it (to be opened byte for byte, as a
// FileName::on_disk), including the way from `directory` when the user
// changed directory ("forms/a.scr", "../a.scr"); Esc cancels: false. Names
// are shown as code-page-437 text (a substitute glyph for what the code page
// lacks). The key-help line is at
// the bottom of the screen unless it was switched off.
bool choose_file(Platform& p, std::string_view directory, std::string_view mask, std::string* name);

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_CHOOSE_FILE_H_
