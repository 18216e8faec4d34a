#include "formdraw/app/save_layout.h"

#include <optional>
#include <string>

#include "formdraw/files/databank_file.h"
#include "formdraw/files/layout_writer.h"
#include "formdraw/kit/file_name_dialog.h"
#include "formdraw/kit/read_key.h"
#include "platform/error.h"
#include "platform/files/file_backup.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_replacement.h"
#include "platform/files/pc_names.h"

namespace formdraw {

namespace {

constexpr int kFileNotFound = 7002;

// Keeps an existing layout file as its backup, right before it is replaced.
// The old backup is deleted first; when that fails for another reason than
// its absence, the file is replaced without a new backup. False when the
// backup cannot be made.
bool keep_backup_of(const std::string& name) {
  if (!platform::file_exists(name)) return true;
  const std::string backup = backup_name(name);
  // FORM.bak would be its own backup.
  if (platform::same_name_ignoring_case(platform::full_path(backup), platform::full_path(name))) {
    return true;
  }
  try {
    platform::delete_file(backup);
  } catch (const platform::platform_error& e) {
    if (e.code() != kFileNotFound) return true;
  }
  // Unlike a rename, this leaves the file in place until the new one
  // replaces it, so the name never stands empty.
  try {
    platform::backup_file(name, backup);
  } catch (const platform::platform_error&) {
    return false;
  }
  return true;
}

// The new version is written whole to a temporary file and made durable
// before the old file is touched: a save that fails on the way (a full disk)
// leaves the file and its backup as they were, and one that is killed leaves
// the old file or the new one under the name.
bool write_with_backup(LayoutModel& model, const std::string& target) {
  try {
    platform::FileReplacement replacement(target);
    write_layout(model, replacement.file(),
                 [](LayoutModel& m) { write_databank_file(m, kDatabankFileName); });
    replacement.file().sync();
    if (!keep_backup_of(target)) return false;
    replacement.commit();
  } catch (const platform::platform_error&) {
    return false;
  }
  return true;
}

bool file_error(platform::Platform& p) {
  p.write_text(kFileErrorMessage);
  read_key(p);
  return false;
}

}  // namespace

bool save_layout(platform::Platform& p, LayoutModel& model, std::string_view name) {
  // The file the name stands for now (letter case aside) is the one kept
  // and replaced.
  std::string target;
  try {
    target = platform::name_for_writing(name);
  } catch (const platform::platform_error&) {
    return file_error(p);
  }
  if (!write_with_backup(model, target)) return file_error(p);
  return true;
}

bool save_screen_layout(platform::Platform& p, LayoutModel& model, LineInputTables& tables) {
  std::optional<std::string> name =
      ask_file_name(p, tables, kFileDialogRow, kFileDialogCol, kFileDialogAttr, kFileDialogAttr,
                    kLayoutExtension, model.current_file());
  if (!name) return false;
  model.set_current_file(*name);
  return save_layout(p, model, *name);
}

}  // namespace formdraw
