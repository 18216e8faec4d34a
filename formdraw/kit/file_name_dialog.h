#ifndef FORMDRAW_KIT_FILE_NAME_DIALOG_H_
#define FORMDRAW_KIT_FILE_NAME_DIALOG_H_

#include <optional>
#include <string>
#include <string_view>

#include "formdraw/kit/line_input.h"
#include "platform/files/file_name.h"
#include "platform/platform.h"

namespace formdraw {

// The prompt's place and look for every file question formdraw asks.
inline constexpr int kFileDialogRow = 10;
inline constexpr int kFileDialogCol = 10;
inline constexpr int kFileDialogAttr = 0x17;
inline constexpr char kLayoutExtension[] = "scr";

// Asks for a file name on a 40-column input line at (row, col) whose prompt
// shows the extension ("File name (.SCR): "), offering the default name as
// it is spelt (a name on disk as code-page-437 text). An empty answer, or
// one with "*" or "?", opens the file chooser in a window three rows below
// instead (the empty answer browses "*.ext"); leaving the chooser with Esc
// asks again with the default offered. A name typed or chosen without an
// extension gets "." and the extension in upper case.
//
// The result is a full name: the default itself when it was accepted as
// offered (so a name on disk names exactly that file), the file picked in
// the chooser by its path on disk, or the name typed, in the letter case
// typed, from the root. Nothing after Esc at the prompt. Whether and how the
// name meets a file is the caller's concern (pc_names.h). Both windows are
// gone when it returns, and the platform's key-help line is as it was.
std::optional<platform::FileName> ask_file_name(platform::Platform& p, LineInputTables& tables,
                                                int row, int col, int screen_attr, int frame_attr,
                                                std::string_view extension,
                                                const platform::FileName& default_name);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_FILE_NAME_DIALOG_H_
