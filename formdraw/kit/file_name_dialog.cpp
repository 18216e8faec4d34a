#include "formdraw/kit/file_name_dialog.h"

#include "formdraw/kit/window_geometry.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/files/pc_names.h"
#include "platform/interactive/choose_file.h"
#include "platform/scoped_window.h"
#include "platform/text/strings.h"

namespace formdraw {

namespace {

constexpr int kPromptWidth = 40;
constexpr int kBrowseRowsBelow = 3;
constexpr int kBrowseHeight = 10;
constexpr int kBrowseWidth = 50;

// Runs the chooser in its own window below the prompt: the path on disk of
// the file picked, or nothing when the user leaves it with Esc. The chooser
// has no key-help line, and the line is back as it was afterwards.
std::optional<std::string> browse(platform::Platform& p, int row, int col, int screen_attr,
                                  int frame_attr, std::string_view mask) {
  const platform::Position at =
      place_window(p, row + kBrowseRowsBelow, col, kBrowseHeight, kBrowseWidth);
  platform::ScopedWindow window(p, {.number = kMenuWindow,
                                    .screen_attr = screen_attr,
                                    .frame_attr = frame_attr,
                                    .row = at.row,
                                    .col = at.col,
                                    .height = kBrowseHeight,
                                    .width = kBrowseWidth});
  const bool help_was_on = p.key_help_line_on();
  p.key_help_line(false);
  std::string chosen;
  const bool ok = platform::choose_file(p, "", mask, &chosen);
  p.key_help_line(help_was_on);
  if (!ok) return std::nullopt;
  return chosen;
}

bool has_extension(const std::string& name) { return !platform::split_ext(name).ext.empty(); }

}  // namespace

std::optional<platform::FileName> ask_file_name(platform::Platform& p, LineInputTables& tables,
                                                int row, int col, int screen_attr, int frame_attr,
                                                std::string_view extension,
                                                const platform::FileName& default_name) {
  const std::string ext_up = platform::to_upper(extension);
  const std::string initial = platform::shown_name(default_name);
  const std::string prompt = platform::format_text("File name (.%): ", {ext_up});

  std::optional<platform::FileName> result;
  while (!result) {
    std::optional<std::string> answer = input_line_keep(p, tables, row, col, kPromptWidth,
                                                        screen_attr, frame_attr, prompt, initial);
    if (!answer) return std::nullopt;
    // The prompt stays while the answer is looked at and the chooser runs;
    // when it is asked again, it comes anew with the default.
    platform::ScopedWindow prompt_window = platform::ScopedWindow::take_current(p);
    if (default_name.is_on_disk() && !initial.empty() && *answer == initial) {
      result = default_name;
      break;
    }
    const bool wildcard = answer->find_first_of("*?") != std::string::npos;
    if (!answer->empty() && !wildcard) {
      std::string typed = std::move(*answer);
      if (!has_extension(typed)) typed += "." + ext_up;
      result = platform::FileName(platform::absolute_name(typed));
      break;
    }
    const std::string mask = wildcard ? *answer : "*." + std::string(extension);
    std::optional<std::string> chosen = browse(p, row, col, screen_attr, frame_attr, mask);
    if (chosen) {
      if (!has_extension(*chosen)) *chosen += "." + ext_up;
      result = platform::FileName::on_disk(platform::absolute_path(*chosen));
      break;
    }
  }
  return result;
}

}  // namespace formdraw
