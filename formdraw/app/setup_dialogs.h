#ifndef FORMDRAW_APP_SETUP_DIALOGS_H_
#define FORMDRAW_APP_SETUP_DIALOGS_H_

#include <string>

#include "formdraw/kit/line_input.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"

namespace formdraw {

// The databank setup asked when the layout editor ends: what the databank
// form does beyond what is drawn on it. Each dialog stores its answer in the
// model and can be left with Esc, changing nothing; none reports errors.

// Telephone dialing, offered only when the layout has a "Telephone" field:
// enabled is the value record ("Telephone", ""). Without the field any such
// record is removed and nothing is asked.
void telephone_setup(platform::Platform& p, LayoutModel& model);

// The paste box: define a new one with the screen-area picker (starting
// from the present one, or row 5, column 10, 1 by 20), keep it, or remove it.
void pastebox_setup(platform::Platform& p, LayoutModel& model);

// The import/export parameters: the notes length and offset and the field
// separator, each offered as stored (40, 80 and "|" when not set). The
// separator is stored as typed; the notes format only when both numbers read
// as numbers.
void import_export_setup(platform::Platform& p, LayoutModel& model, LineInputTables& tables);

// The three in their order, as the layout editor's end runs them.
void setup_dialogs(platform::Platform& p, LayoutModel& model, LineInputTables& tables);

// The paste-box picker's key help on the status line.
std::string pastebox_help_text();

}  // namespace formdraw

#endif  // FORMDRAW_APP_SETUP_DIALOGS_H_
