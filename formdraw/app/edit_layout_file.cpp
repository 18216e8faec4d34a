#include "formdraw/app/edit_layout_file.h"

#include "formdraw/app/save_layout.h"
#include "formdraw/kit/file_name_dialog.h"
#include "platform/error.h"
#include "platform/files/file_ops.h"
#include "platform/interactive/edit_text.h"
#include "platform/text/strings.h"

namespace formdraw {

namespace {

struct StartText {
  std::string text;
  std::string message;
};

// The file's text; an empty one, with a word on why, when it is missing or
// unreadable, so that the user can still write a new file.
StartText read_start_text(const std::string& name) {
  try {
    return {platform::read_file_text(name), ""};
  } catch (const platform::platform_error&) {
    return {"", platform::file_exists(name) ? kUnreadableFileMessage : kNewFileMessage};
  }
}

}  // namespace

std::optional<std::string> edit_layout_text(platform::Platform& p, std::string_view text,
                                            std::string_view file_name, std::string_view message,
                                            size_t start_offset) {
  std::string edited;
  int result = 1;
  platform::edit_text(p, text, &edited, kLayoutTextHeader, file_name, message, start_offset, "",
                      &result);
  if (result != 0) return std::nullopt;
  return edited;
}

std::optional<std::string> write_layout_text(std::string_view name, std::string_view text) {
  try {
    platform::write_file_text(name, text);
  } catch (const platform::platform_error& e) {
    const std::string reason = platform::error_text(e.code());
    if (reason.empty()) return std::string(kFileErrorMessage);
    return platform::concat(platform::concat(kFileErrorMessage, ": "), reason);
  }
  return std::nullopt;
}

bool edit_layout_file(platform::Platform& p, LineInputTables& tables) {
  std::optional<std::string> first =
      ask_file_name(p, tables, kFileDialogRow, kFileDialogCol, kFileDialogAttr, kFileDialogAttr,
                    kLayoutExtension, "");
  if (!first) return false;
  StartText start = read_start_text(*first);
  std::string text = std::move(start.text);
  std::string message = std::move(start.message);
  for (;;) {
    std::optional<std::string> edited = edit_layout_text(p, text, *first, message, 0);
    if (!edited) return false;
    std::optional<std::string> target =
        ask_file_name(p, tables, kFileDialogRow, kFileDialogCol, kFileDialogAttr, kFileDialogAttr,
                      kLayoutExtension, *first);
    if (!target) return false;
    std::optional<std::string> failure = write_layout_text(*target, *edited);
    if (!failure) return true;
    // Nothing was written: back to the edited text, so the work is not lost.
    text = std::move(*edited);
    message = std::move(*failure);
  }
}

}  // namespace formdraw
