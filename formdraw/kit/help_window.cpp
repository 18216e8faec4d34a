#include "formdraw/kit/help_window.h"

#include <optional>
#include <string>

#include "formdraw/kit/message_box.h"
#include "formdraw/kit/status_line.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "platform/files/installed_files.h"
#include "platform/interactive/view_text.h"
#include "platform/scoped_window.h"

namespace formdraw {

namespace {

constexpr int kHelpAttr = 23;
constexpr int kHelpFrameAttr = 66;
constexpr char kHelpTitle[] = "HELP";
constexpr int kHelpRow = 5;
constexpr int kHelpCol = 5;
constexpr int kHelpHeight = 15;
constexpr int kHelpWidth = 60;
constexpr int kMissingRow = 5;
constexpr int kMissingCol = 25;

std::optional<std::string> read_text(const std::string& path) {
  platform::Result<std::string> text = platform::read_file_text(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// The help file of the current folder, else the installed one; nothing when
// neither can be read.
std::optional<std::string> read_help_file() {
  if (std::optional<std::string> text = read_text(kHelpFileName)) return text;
  std::optional<std::string> data = platform::installed_data_folder();
  if (!data) return std::nullopt;
  return read_text(*data + kHelpFileName);
}

// The help text in the help window, or the message that there is none; the
// window goes when it is read.
void show_help_window(platform::Platform& p) {
  platform::ScopedWindow window(p, {.number = kHelpWindow,
                                    .screen_attr = kHelpAttr,
                                    .frame_attr = kHelpFrameAttr,
                                    .title = kHelpTitle,
                                    .row = kHelpRow,
                                    .col = kHelpCol,
                                    .height = kHelpHeight,
                                    .width = kHelpWidth});
  // The file is read afresh each time, so a help text changed while the
  // program runs is shown as it is now.
  std::optional<std::string> text = read_help_file();
  if (text) {
    platform::view_text(p, *text);
  } else {
    message_box(p, kMissingRow, kMissingCol, kHelpMissingMessage);
  }
}

}  // namespace

void show_help(platform::Platform& p) {
  show_help_window(p);
  status_line_to_front(p);
}

}  // namespace formdraw
