#ifndef FORMDRAW_APP_FORMDRAW_ACTIONS_H_
#define FORMDRAW_APP_FORMDRAW_ACTIONS_H_

#include "formdraw/app/main_menu.h"
#include "formdraw/kit/line_input.h"
#include "formdraw/model/layout_model.h"

namespace formdraw {

// The main menu's entries as the formdraw program runs them, on the one
// layout model that lives for the whole run. Part of the program itself (not
// of a library), since it ties the editor, the setup dialogs and the layout
// files together.
class FormdrawActions : public MenuActions {
 public:
  explicit FormdrawActions(LayoutModel& model) : model_(model) {}

  bool define_screen_layout(platform::Platform& p) override;
  bool save_screen_layout(platform::Platform& p) override;
  bool load_screen_layout(platform::Platform& p) override;
  bool edit_layout_definition_file(platform::Platform& p) override;

  LayoutModel& model() { return model_; }

 private:
  LayoutModel& model_;
  // The line editor's tables: its insert mode holds for the whole run.
  LineInputTables line_input_;
};

}  // namespace formdraw

#endif  // FORMDRAW_APP_FORMDRAW_ACTIONS_H_
