#include "formdraw/kit/file_name_dialog.h"

#include "formdraw/kit/window_geometry.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/files/pc_names.h"
#include "platform/interactive/choose_file.h"
#include "platform/text/strings.h"

namespace formdraw {

namespace {

constexpr int kPromptWidth = 40;
constexpr int kBrowseRowsBelow = 3;
constexpr int kBrowseHeight = 10;
constexpr int kBrowseWidth = 50;

// Runs the chooser in its own window below the prompt; nothing when the user
// leaves it with Esc.
std::optional<std::string> browse(platform::Platform& p, int row, int col, int screen_attr,
                                  int frame_attr, std::string_view mask) {
  const platform::Position at =
      place_window(p, row + kBrowseRowsBelow, col, kBrowseHeight, kBrowseWidth);
  p.open_window(kMenuWindow, screen_attr, frame_attr, "", at.row, at.col, kBrowseHeight,
                kBrowseWidth);
  p.key_help_line(false);
  std::string chosen;
  const bool ok = platform::choose_file(p, "", mask, &chosen);
  p.remove_window();
  if (!ok) return std::nullopt;
  return chosen;
}

}  // namespace

std::optional<std::string> ask_file_name(platform::Platform& p, LineInputTables& tables, int row,
                                         int col, int screen_attr, int frame_attr,
                                         std::string_view extension,
                                         std::string_view default_name) {
  const std::string ext_up = platform::to_upper(extension);
  const std::string initial = platform::to_upper(default_name);
  const std::string prompt = platform::format_text("File name (.%): ", {ext_up});

  std::string candidate;
  while (true) {
    std::optional<std::string> answer = input_line_keep(p, tables, row, col, kPromptWidth,
                                                        screen_attr, frame_attr, prompt, initial);
    if (!answer) return std::nullopt;
    const bool wildcard = answer->find_first_of("*?") != std::string::npos;
    if (!answer->empty() && !wildcard) {
      candidate = std::move(*answer);
      break;
    }
    const std::string mask = wildcard ? *answer : "*." + std::string(extension);
    std::optional<std::string> chosen = browse(p, row, col, screen_attr, frame_attr, mask);
    if (chosen) {
      candidate = std::move(*chosen);
      break;
    }
    p.remove_window();  // the prompt; it is asked again with the default
  }

  if (platform::split_ext(candidate).ext.empty()) candidate += "." + ext_up;
  std::string name = platform::full_path(candidate);
  p.remove_window();
  return name;
}

}  // namespace formdraw
