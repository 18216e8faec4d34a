#ifndef FORMDRAW_APP_FORMDRAW_ACTIONS_H_
#define FORMDRAW_APP_FORMDRAW_ACTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "formdraw/app/main_menu.h"
#include "formdraw/editor/layout_editor.h"
#include "formdraw/kit/line_input.h"
#include "formdraw/model/layout_model.h"
#include "formdraw/model/saved_layout.h"
#include "platform/files/file_ops.h"

namespace formdraw {

inline constexpr char kLeaveQuestion[] = "The layout has changed. Leave without saving? (Y/N)";
inline constexpr char kLoadQuestion[] =
    "The layout has changed. Load another and lose the changes? (Y/N)";

// Save, to the file a load stopped in, of the part that was loaded: NAME
// stands for the file's name, cut at its start to fit the line.
std::string partial_save_question(std::string_view name);
// Save to an existing file that is not the current one.
std::string replace_question(std::string_view name);

// The main menu's entries as the formdraw program runs them, on the one
// layout model that lives for the whole run. Part of the program itself (not
// of a library), since it ties the editor, the setup dialogs and the layout
// files together.
//
// It knows whether the layout has changed since it was last saved or loaded
// (the model as it was given counts as loaded): leaving the program, or
// loading another layout, then asks first. The editor's undo history and
// its clipboard last the whole run; a load starts the history afresh.
//
// It knows, too, when the layout is only the part of a file that a load
// read before the user gave up a correction: a Save to that same file (by
// device and inode, under any name) asks first, and N goes back to the
// menu. A full load or a save ends that. A Save to any other existing file
// than the current one asks whether to replace it, too.
class FormdrawActions : public MenuActions {
 public:
  explicit FormdrawActions(LayoutModel& model) : model_(model), saved_(model) {}

  bool define_screen_layout(platform::Platform& p) override;
  bool save_screen_layout(platform::Platform& p) override;
  bool load_screen_layout(platform::Platform& p) override;
  bool edit_layout_definition_file(platform::Platform& p) override;
  bool may_end(platform::Platform& p) override;
  // Tells of a recovery copy that a run ended from outside left behind;
  // then takes up the file the program was started with (start_with).
  void before_menu(platform::Platform& p) override;

  // The file named on the command line, taken up before the menu: an
  // existing one is loaded as "Load screen layout" loads it; a missing one
  // starts an empty layout with it as the current file.
  void start_with(std::string path) { start_file_ = std::move(path); }

  LayoutModel& model() { return model_; }
  bool changed() const { return saved_.changed(model_); }

 private:
  // Asks on the bottom line when the layout has changed; true to go on.
  bool may_lose_changes(platform::Platform& p, std::string_view question);
  // A load made the layout what the file held (or the part read of it).
  void take_loaded(bool partly);
  void start_with_file(platform::Platform& p, const std::string& path);

  LayoutModel& model_;
  SavedLayout saved_;
  // The file the layout is part of, after a load that stopped early.
  std::optional<platform::FileIdentity> partly_loaded_;
  EditorMemory editor_;
  // The line editor's tables: its insert mode holds for the whole run.
  LineInputTables line_input_;
  std::optional<std::string> start_file_;
};

}  // namespace formdraw

#endif  // FORMDRAW_APP_FORMDRAW_ACTIONS_H_
