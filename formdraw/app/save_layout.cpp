#include "formdraw/app/save_layout.h"

#include <optional>
#include <string>

#include "formdraw/app/file_error.h"
#include "formdraw/files/databank_file.h"
#include "formdraw/files/layout_writer.h"
#include "formdraw/kit/file_name_dialog.h"
#include "platform/base/error.h"
#include "platform/files/file_backup.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_replacement.h"
#include "platform/files/pc_names.h"

namespace formdraw {

namespace {

using platform::FileName;

// Keeps an existing layout file as its backup, right before it is replaced.
// The backup is the file's own name with ".bak", exactly: a file whose name
// differs from it only in letter case is another file and stays untouched.
// The old backup is deleted first; when that fails for another reason than
// its absence, the file is replaced without a new backup. Raises
// platform_error when the backup cannot be made.
void keep_backup_of(const std::string& target) {
  if (!platform::file_exists(FileName::on_disk(target))) return;
  const std::string backup = backup_name(target);
  if (backup == target) return;  // FORM.bak would be its own backup
  try {
    platform::delete_file(FileName::on_disk(backup));
  } catch (const platform::platform_error& e) {
    if (e.code() != platform::kDosFileNotFound) return;
  }
  // Unlike a rename, this leaves the file in place until the new one
  // replaces it, so the name never stands empty.
  platform::backup_file(FileName::on_disk(target), FileName::on_disk(backup));
}

// The new version is written whole to a temporary file and made durable
// before the old file is touched: a save that fails on the way (a full disk,
// dd.dat that cannot be written) leaves the file and its backup as they
// were, and one that is killed leaves the old file or the new one under the
// name.
void write_with_backup(LayoutModel& model, const std::string& target) {
  platform::FileReplacement replacement(FileName::on_disk(target));
  write_layout(model, replacement.file(),
               [](LayoutModel& m) { write_databank_file(m, kDatabankFileName); });
  replacement.file().sync();
  keep_backup_of(target);
  replacement.commit();
}

}  // namespace

bool save_layout(platform::Platform& p, LayoutModel& model, const FileName& name) {
  try {
    // The file the name stands for now is the one kept and replaced.
    write_with_backup(model, platform::name_for_writing(name));
  } catch (const platform::platform_error& e) {
    return show_file_error(p, e);
  }
  return true;
}

bool save_screen_layout(platform::Platform& p, LayoutModel& model, LineInputTables& tables) {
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
  model.set_current_file_on_disk(target);
  return save_layout(p, model, FileName::on_disk(target));
}

}  // namespace formdraw
