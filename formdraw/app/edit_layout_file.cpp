/*
 * Lets the user edit a layout file: asks for a name, loads the text, runs the editor, asks where
 * to save and writes the result. The outer function loops over editing and saving until a write
 * succeeds or the user backs out of the editor or the second name dialog. The text and a message
 * line travel from pass to pass, so a failed write reopens the editor with the edits and the
 * reason.
 */
#include "formdraw/app/edit_layout_file.h"

#include "formdraw/app/file_error.h"
#include "formdraw/files/layout_writer.h"
#include "formdraw/kit/file_name_dialog.h"
#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_replacement.h"
#include "platform/files/open_file.h"
#include "platform/files/pc_names.h"
#include "platform/files/text_check.h"
#include "platform/interactive/edit_text.h"
#include "platform/text/strings.h"

namespace formdraw {

namespace {

// These two codes mean that the file was read but refused for its content, which callers must tell
// apart from a missing or unreadable file.
bool is_no_text(const platform::platform_error& e) {
  return e.code() == platform::kNotTextFile || e.code() == platform::kUtf8TextFile;
}

struct StartText {
  std::string text;
  std::string message;
};

// The file's text; an empty one, with a word on why, when it is missing or
// unreadable, so that the user can still write a new file.
StartText read_start_text(const platform::FileName& name) {
  try {
    return {read_layout_text(name), ""};
  } catch (const platform::platform_error& e) {
    // Passed on rather than turned into an empty start text, since saving from that would replace
    // a file that is not a layout text.
    if (is_no_text(e)) throw;
    if (e.code() == platform::kAmbiguousFileName) return {"", file_error_line(e, 60)};
    return {"", platform::file_exists(name) ? kUnreadableFileMessage : kNewFileMessage};
  }
}

}  // namespace

// Returns nullopt unless the editor sets the result to 0; it starts at 1, so a result left
// untouched counts as cancelled. An edited text that is empty is still a value, not a cancel.
std::optional<std::string> edit_layout_text(platform::Platform& p, std::string_view text,
                                            std::string_view file_name, std::string_view message,
                                            size_t start_offset, std::string_view disk_name) {
  std::string edited;
  int result = 1;
  platform::edit_text(p, text, &edited, kLayoutTextHeader, file_name, message, start_offset, "",
                      &result, disk_name);
  if (result != 0) return std::nullopt;
  return edited;
}

std::string read_layout_text(const platform::FileName& name) {
  platform::OpenFile file = platform::OpenFile::open_read(name).value();
  // The check runs on the open descriptor, and the read below uses the name that opening produced,
  // not the one passed in.
  platform::check_text_file(file.descriptor(), file.name());
  return platform::read_file_text(platform::FileName::on_disk(file.name())).value();
}

// Nullopt means success; a string is the error line to show.
std::optional<std::string> write_layout_text(const platform::FileName& name,
                                             std::string_view text) {
  try {
    const std::string target = platform::name_for_writing(name);
    platform::FileReplacement replacement(platform::FileName::on_disk(target));
    platform::write_text_lines(replacement.file(), text);
    replacement.file().sync();
    // The backup has to come before the commit, while the target still holds the old text. A
    // platform_error in any earlier step skips the commit.
    keep_layout_backup(target);
    replacement.commit();
  } catch (const platform::platform_error& e) {
    return platform::concat(platform::concat(kFileErrorMessage, ": "), file_error_line(e, 60));
  }
  return std::nullopt;
}

bool edit_layout_file(platform::Platform& p, LineInputTables& tables) {
  std::optional<platform::FileName> first =
      ask_file_name(p, tables, kFileDialogRow, kFileDialogCol, kFileDialogAttr, kFileDialogAttr,
                    kLayoutExtension, platform::FileName(""));
  if (!first) return false;
  StartText start;
  try {
    start = read_start_text(*first);
  } catch (const platform::platform_error& e) {
    return show_file_error(p, e);
  }
  // Offered again as the file it names on disk, so that accepting it writes
  // to exactly that file.
  const platform::FileName offered =
      platform::FileName::on_disk(platform::name_for_writing(*first));
  const std::string shown = platform::shown_name(offered);
  std::string text = std::move(start.text);
  std::string message = std::move(start.message);
  for (;;) {
    std::optional<std::string> edited =
        edit_layout_text(p, text, shown, message, 0, offered.text());
    if (!edited) return false;
    // Each pass offers the first file again, even if another name was chosen before a failed
    // write.
    std::optional<platform::FileName> target =
        ask_file_name(p, tables, kFileDialogRow, kFileDialogCol, kFileDialogAttr, kFileDialogAttr,
                      kLayoutExtension, offered);
    if (!target) return false;
    std::optional<std::string> failure = write_layout_text(*target, *edited);
    if (!failure) return true;
    // Nothing was written: back to the edited text, so the work is not lost.
    text = std::move(*edited);
    message = std::move(*failure);
  }
}

}  // namespace formdraw
