#ifndef FORMDRAW_APP_SAVE_LAYOUT_H_
#define FORMDRAW_APP_SAVE_LAYOUT_H_

#include <functional>
#include <string>

#include "formdraw/app/file_error.h"
#include "formdraw/kit/line_input.h"
#include "formdraw/model/layout_model.h"
#include "platform/files/file_name.h"
#include "platform/platform.h"

namespace formdraw {

// "Save screen layout": asks for the file name (the current one offered as
// it is spelt on disk; accepted as offered, it is that file), makes the file
// it names the current file and saves the layout under it. False when the
// question was left with Esc or the save failed (and said so).
// `may_save`, when given, is asked with the path on disk about to be saved
// to; false goes back to the menu with nothing written.
bool save_screen_layout(platform::Platform& p, LayoutModel& model, LineInputTables& tables,
                        const std::function<bool(const std::string&)>& may_save = {});

// Saves the layout under `name`: the layout, and dd.dat in the current
// directory, are written (write_layout_files); an existing file is kept as
// its backup (keep_layout_backup, replacing the old backup) just before the
// new one takes its place. The file is replaced in one step, so whatever
// happens it holds either the old layout or the new one, whole; a save that
// fails leaves it, its backup and dd.dat as they were. Any failure writes
// ">> File error" and the file and reason in the current window
// (file_error.h) and waits for a key; when only dd.dat could not be put in
// place after the layout file, the line says that dd.dat was not updated.
// False on failure (the layout file not saved).
bool save_layout(platform::Platform& p, LayoutModel& model, const platform::FileName& name);

}  // namespace formdraw

#endif  // FORMDRAW_APP_SAVE_LAYOUT_H_
