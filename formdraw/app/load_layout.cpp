#include "formdraw/app/load_layout.h"

#include <optional>
#include <string>

#include "formdraw/app/edit_layout_file.h"
#include "formdraw/app/file_error.h"
#include "formdraw/kit/file_name_dialog.h"
#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "platform/files/open_file.h"
#include "platform/files/pc_names.h"
#include "platform/files/text_check.h"

namespace formdraw {

Correction correct_and_retry(platform::Platform& p, const LayoutModel& model,
                             const LayoutProblem& problem) {
  const platform::FileName name = model.current_file_name();
  const std::string on_disk = read_layout_text(name);
  const std::string disk_name = platform::name_for_reading(name);
  std::string text = on_disk;
  std::string message = problem.message;
  const size_t offset = static_cast<size_t>(problem.cursor);
  for (;;) {
    std::optional<std::string> edited =
        edit_layout_text(p, text, model.current_file(), message, offset, disk_name);
    if (!edited) return Correction::stop;
    // Nothing to write when the text is the file's: the load is tried again.
    if (*edited == on_disk) return Correction::retry;
    std::optional<std::string> failure = write_layout_text(name, *edited);
    if (!failure) return Correction::retry;
    // The file is as it was: back to the edited text, so the work is not lost.
    text = std::move(*edited);
    message = std::move(*failure);
  }
}

bool load_layout(platform::Platform& p, LayoutModel& model, LineInputTables& tables,
                 const std::function<bool()>& may_replace, bool* partly) {
  std::optional<platform::FileName> name =
      ask_file_name(p, tables, kFileDialogRow, kFileDialogCol, kFileDialogAttr, kFileDialogAttr,
                    kLayoutExtension, platform::FileName(""));
  if (!name) return false;
  return load_named_layout(p, model, *name, may_replace, partly);
}

bool load_named_layout(platform::Platform& p, LayoutModel& model, const platform::FileName& name,
                       const std::function<bool()>& may_replace, bool* partly) {
  // Nothing changes before the file is open and the user agrees: a typo or
  // a second thought keeps the layout and the current file.
  platform::Result<platform::OpenFile> file = platform::OpenFile::open_read(name);
  if (!file) return show_file_error(p, file.error());
  try {
    platform::check_text_file(file->descriptor(), file->name());
  } catch (const platform::platform_error& e) {
    return show_file_error(p, e);
  }
  if (may_replace && !may_replace()) return false;
  try {
    read_opened_layout(model, *file, [&p, &model, partly](const LayoutProblem& problem) {
      const Correction correction = correct_and_retry(p, model, problem);
      if (partly != nullptr) *partly = correction == Correction::stop;
      return correction;
    });
  } catch (const platform::platform_error& e) {
    return show_file_error(p, e);
  }
  return true;
}

}  // namespace formdraw
