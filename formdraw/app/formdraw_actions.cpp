#include "formdraw/app/formdraw_actions.h"

#include <filesystem>
#include <system_error>

#include "formdraw/app/edit_layout_file.h"
#include "formdraw/app/load_layout.h"
#include "formdraw/app/recovery_copy.h"
#include "formdraw/app/save_layout.h"
#include "formdraw/app/setup_dialogs.h"
#include "formdraw/editor/layout_editor.h"
#include "formdraw/kit/help_window.h"
#include "platform/files/file_ops.h"
#include "platform/files/pc_names.h"
#include "platform/interactive/bottom_line.h"

namespace formdraw {

bool FormdrawActions::define_screen_layout(platform::Platform& p) {
  EditorHooks hooks;
  hooks.show_help = [&p] { show_help(p); };
  hooks.setup_dialogs = [this, &p] { setup_dialogs(p, model_, line_input_); };
  hooks.changed = [this] { return changed(); };
  layout_editor(p, model_, hooks, &editor_);
  return true;
}

namespace {

// A question on the bottom line about a file: NAME cut at its start, which
// "..." then stands for, so that the line fits.
std::string question_on_file(std::string_view before, std::string_view name,
                             std::string_view after) {
  constexpr std::string_view kCut = "...";
  const size_t room = 79 - before.size() - after.size();
  std::string shown(name);
  if (shown.size() > room)
    shown = std::string(kCut) + shown.substr(shown.size() - (room - kCut.size()));
  return std::string(before) + shown + std::string(after);
}

// The file that is the current file now, when there is one on disk.
std::optional<platform::FileIdentity> current_file_identity(const LayoutModel& model) {
  if (model.current_file().empty()) return std::nullopt;
  platform::Result<std::string> path = platform::path_for_reading(model.current_file_name());
  if (!path) return std::nullopt;
  return platform::file_identity(*path);
}

}  // namespace

std::string partial_save_question(std::string_view name) {
  return question_on_file("Only part of ", name, " was loaded. Replace it with this part? (Y/N)");
}

std::string replace_question(std::string_view name) {
  return question_on_file("", name, " exists. Replace it? (Y/N)");
}

bool FormdrawActions::save_screen_layout(platform::Platform& p) {
  const auto may_save = [this, &p](const std::string& target) {
    const std::string shown = platform::shown_name(platform::FileName::on_disk(target));
    const std::optional<platform::FileIdentity> identity = platform::file_identity(target);
    if (!identity) return true;
    if (partly_loaded_ && identity == partly_loaded_)
      return platform::ask_yes_no(p, partial_save_question(shown));
    // Another file that is there already is replaced only when the user says so.
    if (identity != current_file_identity(model_) &&
        platform::file_exists(platform::FileName::on_disk(target)))
      return platform::ask_yes_no(p, replace_question(shown));
    return true;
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
  if (replacing) take_loaded(partly);
  return read;
}

void FormdrawActions::take_loaded(bool partly) {
  // Whatever part of the file was read is now the layout, with no history.
  editor_.history.clear();
  saved_.take(model_);
  partly_loaded_.reset();
  if (partly)
    partly_loaded_ =
        platform::file_identity(platform::name_for_reading(model_.current_file_name()));
}

void FormdrawActions::start_with_file(platform::Platform& p, const std::string& given) {
  // Kept as a full path, as the file dialogs show a file on disk.
  std::error_code error;
  const std::string path = std::filesystem::absolute(given, error).lexically_normal().string();
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    // A new layout: Save offers the name it was started with.
    model_.set_current_file_on_disk(path);
    return;
  }
  bool partly = false;
  if (load_named_layout(p, model_, platform::FileName::on_disk(path), {}, &partly))
    take_loaded(partly);
}

bool FormdrawActions::edit_layout_definition_file(platform::Platform& p) {
  return edit_layout_file(p, line_input_);
}

bool FormdrawActions::may_end(platform::Platform& p) { return may_lose_changes(p, kLeaveQuestion); }

void FormdrawActions::before_menu(platform::Platform& p) {
  tell_of_recovery_copy(p);
  if (start_file_) start_with_file(p, *start_file_);
}

bool FormdrawActions::may_lose_changes(platform::Platform& p, std::string_view question) {
  return !changed() || platform::ask_yes_no(p, question);
}

}  // namespace formdraw
