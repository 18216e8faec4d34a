#ifndef FORMDRAW_APP_EDIT_LAYOUT_FILE_H_
#define FORMDRAW_APP_EDIT_LAYOUT_FILE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "formdraw/kit/line_input.h"
#include "platform/files/file_name.h"
#include "platform/platform.h"

namespace formdraw {

// The header the text editor shows over a layout file.
inline constexpr char kLayoutTextHeader[] = "screen definition";

// Shown in the editor when the file to edit is not there yet, or cannot be
// read (it starts on an empty text either way).
inline constexpr char kNewFileMessage[] = "New file";
inline constexpr char kUnreadableFileMessage[] = "File cannot be read, starting empty";

// "Edit layout definition file": asks for a file (none offered), edits its
// text in the text editor and, when the edit is accepted, asks for the name
// to write it to (the first one offered) and writes it there as Save
// writes (write_layout_text). The layout in memory is not touched. A file
// that is no text (read_layout_text) is refused with ">> File error" and
// the reason before the editor opens. A file that cannot be written is left
// as it was and the editor opens again on the edited text, saying why. True
// when the text was written; false when the user gave up at any step, with
// nothing written.
bool edit_layout_file(platform::Platform& p, LineInputTables& tables);

// The text editor over a layout file's text (header "screen definition", no
// help file), as Edit and the load's correction step open it. The accepted
// text, or nothing when the user left without accepting. `disk_name` is the
// file the text came from, as named on disk: while the editor is open, its
// text with changes is the Platform's edited_text() under that name.
std::optional<std::string> edit_layout_text(platform::Platform& p, std::string_view text,
                                            std::string_view file_name, std::string_view message,
                                            size_t start_offset, std::string_view disk_name);

// A layout file's text for the text editor (read_file_text), after
// check_text: a file with a NUL byte before its end, or a UTF-8 file, raises
// platform_error as any file that cannot be read does.
std::string read_layout_text(const platform::FileName& name);

// Replaces the file's contents with the text (each line feed a CR LF) as
// Save replaces a layout file: in one step, so that a failure leaves the old
// file whole, keeping the old file as its backup (keep_layout_backup).
// Nothing when written; otherwise the message to show.
std::optional<std::string> write_layout_text(const platform::FileName& name, std::string_view text);

}  // namespace formdraw

#endif  // FORMDRAW_APP_EDIT_LAYOUT_FILE_H_
