#ifndef PLATFORM_INTERACTIVE_EDIT_TEXT_H_
#define PLATFORM_INTERACTIVE_EDIT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

inline constexpr char kLeaveQuestion[] = "Leave without keeping the changes? (Y/N)";

// The platform's full-screen text editor. The top line shows the header,
// the file name and the message (highlighted), the text fills the rows below,
// a status row shows the line, the column and the typing mode, and the
// key-help line is at the bottom unless it was switched off. The cursor
// starts on the character at `start_offset` (line ends count as one; past
// the end means the end). Texts are code-page-437 bytes with "\n" line ends.
//
// F10 accepts: true, *result 0 and *edited the edited text. Esc leaves without
// accepting (asking first when the text was changed): false, *result 1 and
// *edited the text as it was given. F1 shows the help file `help_name` when
// one is named. When `disk_name` names the file the text came from, the text
// with changes is the Platform's edited_text() while the editor is open, so
// that the program's last words can keep it.
bool edit_text(Platform& p, std::string_view text, std::string* edited, std::string_view header,
               std::string_view file_name, std::string_view message, size_t start_offset,
               std::string_view help_name, int* result, std::string_view disk_name = {});

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_EDIT_TEXT_H_
