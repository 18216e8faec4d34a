#include "formdraw/app/load_layout.h"

#include <optional>
#include <string>

#include "formdraw/app/edit_layout_file.h"
#include "formdraw/app/save_layout.h"
#include "formdraw/kit/file_name_dialog.h"
#include "formdraw/kit/read_key.h"
#include "platform/files/file_ops.h"

namespace formdraw {

Correction correct_and_retry(platform::Platform& p, const LayoutModel& model,
                             const LayoutProblem& problem) {
  const std::string name = model.current_file();
  std::string text = platform::read_file_text(name);
  std::string message = problem.message;
  const size_t offset = static_cast<size_t>(problem.cursor);
  for (;;) {
    std::optional<std::string> edited = edit_layout_text(p, text, name, message, offset);
    if (!edited) return Correction::stop;
    std::optional<std::string> failure = write_layout_text(name, *edited);
    if (!failure) return Correction::retry;
    // The file is as it was: back to the edited text, so the work is not lost.
    text = std::move(*edited);
    message = std::move(*failure);
  }
}

bool load_layout(platform::Platform& p, LayoutModel& model, LineInputTables& tables,
                 const std::function<bool()>& may_replace) {
  std::optional<std::string> name =
      ask_file_name(p, tables, kFileDialogRow, kFileDialogCol, kFileDialogAttr, kFileDialogAttr,
                    kLayoutExtension, "");
  if (!name) return false;
  // Nothing changes before the file is open and the user agrees: a typo or
  // a second thought keeps the layout.
  std::optional<platform::OpenFile> file = open_layout_file(*name);
  if (file && may_replace && !may_replace()) return false;
  const bool read =
      file && read_layout_file(model, *name, *file, [&p, &model](const LayoutProblem& problem) {
        return correct_and_retry(p, model, problem);
      });
  if (read) return true;
  p.write_text(kFileErrorMessage);
  read_key(p);
  return false;
}

}  // namespace formdraw
