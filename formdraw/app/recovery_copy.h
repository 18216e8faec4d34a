#ifndef FORMDRAW_APP_RECOVERY_COPY_H_
#define FORMDRAW_APP_RECOVERY_COPY_H_

#include "formdraw/model/layout_model.h"
#include "platform/platform.h"

namespace formdraw {

// When formdraw is ended from outside (SIGTERM, SIGHUP, its terminal gone)
// with unsaved changes, the layout goes to this file in the current folder,
// a layout file like any other.
inline constexpr char kRecoveryFileName[] = "formdraw.sav";
inline constexpr char kRecoveryMessage[] =
    " Unsaved work was kept in\n formdraw.sav; load it with\n Load screen layout.";

// Writes the layout to formdraw.sav as Save writes a layout file: whole to
// a temporary file, made durable, then put in the place of the old one, so
// the name holds an earlier copy or this one, never part of one. dd.dat is
// left alone: only Save defines the databank. False when it fails.
bool write_recovery_copy(LayoutModel& model);

// At the program's start: when formdraw.sav lies in the current folder, says
// so in a message box and waits for a key.
void tell_of_recovery_copy(platform::Platform& p);

}  // namespace formdraw

#endif  // FORMDRAW_APP_RECOVERY_COPY_H_
