#ifndef FORMDRAW_KIT_FILE_NAME_DIALOG_H_
#define FORMDRAW_KIT_FILE_NAME_DIALOG_H_

#include <optional>
#include <string>
#include <string_view>

#include "formdraw/kit/line_input.h"
#include "platform/platform.h"

namespace formdraw {

// The prompt's place and look for every file question formdraw asks.
inline constexpr int kFileDialogRow = 10;
inline constexpr int kFileDialogCol = 10;
inline constexpr int kFileDialogAttr = 0x17;
inline constexpr char kLayoutExtension[] = "scr";

// Asks for a file name on a 40-column input line at (row, col) whose prompt
// shows the extension ("File name (.SCR): "), offering the default name in
// upper case. An empty answer, or one with "*" or "?", opens the file chooser
// in a window three rows below instead (the empty answer browses "*.ext");
// leaving the chooser with Esc asks again with the default offered. A name
// typed without an extension gets "." and the extension in upper case.
//
// The result is the full name, every part of it that exists on disk spelled
// as it is there (letter case is ignored when matching), so an existing
// file is named as it is. Nothing after Esc at the prompt. Whether the file
// exists is the caller's concern. Both windows are gone when it returns; the
// platform's key-help line stays off once the chooser was used.
std::optional<std::string> ask_file_name(platform::Platform& p, LineInputTables& tables, int row,
                                         int col, int screen_attr, int frame_attr,
                                         std::string_view extension, std::string_view default_name);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_FILE_NAME_DIALOG_H_
