#ifndef FORMDRAW_APP_FORMDRAW_ACTIONS_H_
#define FORMDRAW_APP_FORMDRAW_ACTIONS_H_

#include <optional>
#include <string>
#include <string_view>

#include "formdraw/app/main_menu.h"
#include "formdraw/editor/layout_history.h"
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

// The main menu's entries as the formdraw program runs them, on the one
// layout model that lives for the whole run. Part of the program itself (not
// of a library), since it ties the editor, the setup dialogs and the layout
// files together.
//
// It knows whether the layout has changed since it was last saved or loaded
// (the model as it was given counts as loaded): leaving the program, or
// loading another layout, then asks first. The editor's undo history lasts
// the whole run; a load starts it afresh.
//
// It knows, too, when the layout is only the part of a file that a load
// read before the user gave up a correction: a Save to that same file (by
// device and inode, under any name) asks first, and N goes back to the
// menu. A full load or a save ends that.
class FormdrawActions : public MenuActions {
 public:
  explicit FormdrawActions(LayoutModel& model) : model_(model), saved_(model) {}

  bool define_screen_layout(platform::Platform& p) override;
  bool save_screen_layout(platform::Platform& p) override;
  bool load_screen_layout(platform::Platform& p) override;
  bool edit_layout_definition_file(platform::Platform& p) override;
  bool may_end(platform::Platform& p) override;
  // Tells of a recovery copy that a run ended from outside left behind.
  void before_menu(platform::Platform& p) override;

  LayoutModel& model() { return model_; }
  bool changed() const { return saved_.changed(model_); }

 private:
  // Asks on the bottom line when the layout has changed; true to go on.
  bool may_lose_changes(platform::Platform& p, std::string_view question);

  LayoutModel& model_;
  SavedLayout saved_;
  // The file the layout is part of, after a load that stopped early.
  std::optional<platform::FileIdentity> partly_loaded_;
  LayoutHistory history_;
  // The line editor's tables: its insert mode holds for the whole run.
  LineInputTables line_input_;
};

}  // namespace formdraw

#endif  // FORMDRAW_APP_FORMDRAW_ACTIONS_H_
