/*
 * Writes the layout and its databank to disk, under a name handed in or one asked from the user.
 * After the question the answer is turned into a path on disk, then the caller's veto is heard,
 * and after that the path becomes the model's current file and goes to save_layout. A
 * platform_error ends here as a message on the screen, and the caller sees just true or false.
 */
#include "formdraw/app/save_layout.h"

#include <optional>
#include <string>

#include "formdraw/app/file_error.h"
#include "formdraw/files/databank_file.h"
#include "formdraw/files/layout_writer.h"
#include "formdraw/kit/file_name_dialog.h"
#include "platform/base/error.h"
#include "platform/files/pc_names.h"

namespace formdraw {

using platform::FileName;

bool save_layout(platform::Platform& p, LayoutModel& model, const FileName& name) {
  try {
    // The file the name stands for now is the one kept and replaced.
    const std::string target = platform::name_for_writing(name);
    write_layout_files(model, FileName::on_disk(target), [&target] { keep_layout_backup(target); });
  } catch (const DatabankNotUpdated& e) {
    // The layout file holds the layout; only the databank lags behind.
    show_file_error_text(
        p, kDatabankFileName + std::string(" was not updated: ") + file_error_reason(e));
    return true;
  } catch (const platform::platform_error& e) {
    return show_file_error(p, e);
  }
  return true;
}

bool save_screen_layout(platform::Platform& p, LayoutModel& model, LineInputTables& tables,
                        const std::function<bool(const std::string&)>& may_save) {
  std::optional<FileName> name =
      ask_file_name(p, tables, kFileDialogRow, kFileDialogCol, kFileDialogAttr, kFileDialogAttr,
                    kLayoutExtension, model.current_file_name());
  if (!name) return false;
  std::string target;
  try {
    target = platform::name_for_writing(*name);
  } catch (const platform::platform_error& e) {
    return show_file_error(p, e);
  }
  if (may_save && !may_save(target)) return false;
  // Set after may_save, so a refusal keeps the old current file, but before the write, so the new
  // name stays current even when saving fails.
  model.set_current_file_on_disk(target);
  return save_layout(p, model, FileName::on_disk(target));
}

}  // namespace formdraw
