#include "formdraw/app/formdraw_actions.h"

#include "formdraw/app/edit_layout_file.h"
#include "formdraw/app/load_layout.h"
#include "formdraw/app/recovery_copy.h"
#include "formdraw/app/save_layout.h"
#include "formdraw/app/setup_dialogs.h"
#include "formdraw/editor/layout_editor.h"
#include "formdraw/kit/help_window.h"
#include "platform/files/pc_names.h"
#include "platform/interactive/bottom_line.h"

namespace formdraw {

bool FormdrawActions::define_screen_layout(platform::Platform& p) {
  EditorHooks hooks;
  hooks.show_help = [&p] { show_help(p); };
  hooks.setup_dialogs = [this, &p] { setup_dialogs(p, model_, line_input_); };
  return layout_editor(p, model_, hooks, &history_);
}

std::string partial_save_question(std::string_view name) {
  constexpr std::string_view kBefore = "Only part of ";
  constexpr std::string_view kAfter = " was loaded. Replace it with this part? (Y/N)";
  constexpr std::string_view kCut = "...";
  constexpr size_t kRoom = 79 - kBefore.size() - kAfter.size();
  std::string shown(name);
  if (shown.size() > kRoom)
    shown = std::string(kCut) + shown.substr(shown.size() - (kRoom - kCut.size()));
  return std::string(kBefore) + shown + std::string(kAfter);
}

bool FormdrawActions::save_screen_layout(platform::Platform& p) {
  const auto may_save = [this, &p](const std::string& target) {
    if (!partly_loaded_ || platform::file_identity(target) != partly_loaded_) return true;
    return platform::ask_yes_no(
        p, partial_save_question(platform::shown_name(platform::FileName::on_disk(target))));
  };
  if (!formdraw::save_screen_layout(p, model_, line_input_, may_save)) return false;
  saved_.take(model_);
  partly_loaded_.reset();
  return true;
}

bool FormdrawActions::load_screen_layout(platform::Platform& p) {
  bool replacing = false;
  bool partly = false;
  const bool read = load_layout(
      p, model_, line_input_,
      [this, &p, &replacing] {
        replacing = may_lose_changes(p, kLoadQuestion);
        return replacing;
      },
      &partly);
  // Whatever part of the file was read is now the layout, with no history.
  if (replacing) {
    history_.clear();
    saved_.take(model_);
    partly_loaded_.reset();
    if (partly)
      partly_loaded_ =
          platform::file_identity(platform::name_for_reading(model_.current_file_name()));
  }
  return read;
}

bool FormdrawActions::edit_layout_definition_file(platform::Platform& p) {
  return edit_layout_file(p, line_input_);
}

bool FormdrawActions::may_end(platform::Platform& p) { return may_lose_changes(p, kLeaveQuestion); }

void FormdrawActions::before_menu(platform::Platform& p) { tell_of_recovery_copy(p); }

bool FormdrawActions::may_lose_changes(platform::Platform& p, std::string_view question) {
  return !changed() || platform::ask_yes_no(p, question);
}

}  // namespace formdraw
