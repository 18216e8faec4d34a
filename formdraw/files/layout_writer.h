#ifndef FORMDRAW_FILES_LAYOUT_WRITER_H_
#define FORMDRAW_FILES_LAYOUT_WRITER_H_

#include <functional>
#include <string>
#include <string_view>

#include "formdraw/model/layout_model.h"
#include "platform/base/error.h"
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

// The name of a layout file's backup: the last extension of the name's last
// component (from its last "." on; one of a ".." pair and a leading "." start
// none) replaced by ".bak", or ".bak" added when there is none. FORM.SCR
// gives FORM.bak, my.form.scr my.form.bak (so it never shares my.scr's
// backup), C:\LAY.V2\FORM gives C:\LAY.V2\FORM.bak.
std::string backup_name(std::string_view name);

// Keeps an existing layout file `target` (a path on disk) as its backup,
// right before it is replaced: the backup is backup_name(target) exactly,
// so a file whose name differs from it only in letter case is another file
// and stays untouched. The old backup is deleted first; when that fails for
// another reason than its absence, the file is replaced without a new
// backup. Raises platform_error when the backup cannot be made.
void keep_layout_backup(const std::string& target);

// A save's failure after the layout file was replaced: dd.dat was not.
class DatabankNotUpdated : public platform::platform_error {
 public:
  using platform_error::platform_error;
};

// Saves the layout into a crash-safe replacement of the file `name` and
// dd.dat (in the current directory) into one of its own: both are written
// whole and made durable under temporary names first, so that a failure of
// either replaces neither. Then `before_commit` runs (Save keeps the old
// file as its backup there), the layout file is put in
// place, then dd.dat. Failures raise platform_error; DatabankNotUpdated
// when only dd.dat's last step failed.
void write_layout_files(LayoutModel& model, const platform::FileName& name,
                        const std::function<void()>& before_commit);

// write_layout_files without a step before the commit. False when anything
// fails.
bool write_layout_file(LayoutModel& model, std::string_view name);

}  // namespace formdraw

#endif  // FORMDRAW_FILES_LAYOUT_WRITER_H_
