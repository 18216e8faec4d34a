#ifndef FORMDRAW_APP_RECOVERY_COPY_H_
#define FORMDRAW_APP_RECOVERY_COPY_H_

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formdraw/model/layout_model.h"
#include "platform/files/open_file.h"
#include "platform/platform.h"

namespace formdraw {

// When formdraw is ended from outside (SIGTERM, SIGHUP, SIGINT, its terminal
// gone) with unsaved changes, the layout goes to a rescue copy, a layout
// file like any other: formdraw.sav, or, when that is there already, the
// first free formdraw-1.sav, formdraw-2.sav, ... A rescue copy never
// replaces another one.
inline constexpr char kRecoveryName[] = "formdraw";
inline constexpr char kRescueExtension[] = ".sav";
// The first line of the message box that tells of rescue copies at start.
inline constexpr char kRecoveryMessage[] = " Unsaved work was kept in";

// Where rescue copies go: the current folder, or, when that cannot take
// one (read-only, full), the state folder: $XDG_STATE_HOME/textforms/
// (~/.local/state/textforms/ when that is not set).
std::string rescue_state_folder();

// The name of the n-th try for a rescue copy of `base`: base.sav, then
// base-1.sav, base-2.sav, ...
std::string rescue_name(std::string_view base, int n);

// Writes a rescue copy of `base` (a file name without folders): `write`
// fills it, whole to a temporary file, made durable, then put under the
// first free rescue_name in the current folder, else in the state folder
// (made when missing). It takes `mode` as its permissions and is never
// written through a symbolic link. The path written, or nothing when no
// folder took it.
std::optional<std::string> write_rescue_copy(std::string_view base, mode_t mode,
                                             const std::function<void(platform::OpenFile&)>& write);

// Writes the layout as a rescue copy, as Save writes a layout file, with
// the mode of the current layout file (0600 when there is none). dd.dat is
// left alone: only Save defines the databank. False when it fails.
bool write_recovery_copy(LayoutModel& model);

// Writes the text of an open text editor as a rescue copy of its file: the
// file's whole name plus .sav (my.scr.sav, then my.scr-1.sav, ...), in the
// same folders, each line feed a CR LF as a layout file is written, with the
// mode of that file (0600 when it is not there). False when it fails.
bool write_text_rescue_copy(const platform::EditedText& edited);

// The rescue copies (*.sav) in the current folder and the state folder,
// newest first.
std::vector<std::string> rescue_copies();

// At the program's start: when there are rescue copies, names the newest
// three in a message box (then "and N more") and waits for a key.
void tell_of_recovery_copy(platform::Platform& p);

}  // namespace formdraw

#endif  // FORMDRAW_APP_RECOVERY_COPY_H_
