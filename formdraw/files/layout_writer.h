#ifndef FORMDRAW_FILES_LAYOUT_WRITER_H_
#define FORMDRAW_FILES_LAYOUT_WRITER_H_

#include <functional>
#include <string>
#include <string_view>

#include "formdraw/model/layout_model.h"
#include "platform/files/open_file.h"

namespace formdraw {

// What the writer does between the fields and the rest: normally write the
// databank definition file.
using DatabankStep = std::function<void(LayoutModel&)>;

// Writes the layout to `out`, one record a line with CR LF:
//   1. the `field` records sorted by row, then column (equal positions in
//      table order), each moved to `tempfield` as it is written;
//   2. the databank step, with `field` empty and the fields in `tempfield`;
//   3. the `tempfield` records moved back to the end of `field`, which is
//      therefore sorted after a save;
//   4. every txtfield, field_act, value, windowsize, windowpos, pastebox,
//      separator and notes_format record, each kind in table order;
//   5. the caption txtfield(0,60,8,"Databank") when a field "MCI_id" exists
//      and no text is "Databank" (the caption is not added to the model).
// Write failures raise platform_error; the model is then left as after a
// save (fields sorted, work tables empty).
void write_layout(LayoutModel& model, platform::OpenFile& out, const DatabankStep& databank);

// The name of a layout file's backup: the extension of the name's last
// component (from its first "." on; ".." pairs and a leading "." are not
// extensions) replaced by ".bak", or ".bak" added when there is none.
// FORM.SCR gives FORM.bak, C:\LAY.V2\FORM gives C:\LAY.V2\FORM.bak.
std::string backup_name(std::string_view name);

// Writes the layout (and, between its fields and the rest, dd.dat in the
// current directory) into a crash-safe replacement of the file `name`.
// False when anything fails; the file is then as it was.
bool write_layout_file(LayoutModel& model, std::string_view name);

}  // namespace formdraw

#endif  // FORMDRAW_FILES_LAYOUT_WRITER_H_
