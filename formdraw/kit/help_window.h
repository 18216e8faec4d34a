#ifndef FORMDRAW_KIT_HELP_WINDOW_H_
#define FORMDRAW_KIT_HELP_WINDOW_H_

#include "platform/platform.h"

namespace formdraw {

// The help text, read each time it is shown: from the current directory,
// or, when it has none, from the installed data folder (installed_files.h).
inline constexpr char kHelpFileName[] = "formdraw.hlp";
// Shown in a message box when the help file cannot be read; the line break
// puts the words on the box's second row.
inline constexpr char kHelpMissingMessage[] = "\n Help file missing!";

// F1 of the layout editor: the whole help file in the read-only text viewer,
// in the framed window "HELP" (window 9 at row 5, column 5, 15 by 60), or the
// message box " Help file missing!" over the empty window when the file
// cannot be read. Removes the window, brings the status line to the front
// (there must be one) and leaves the window that was current current again.
void show_help(platform::Platform& p);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_HELP_WINDOW_H_
