#include "formdraw/shell/formdraw_actions.h"

#include "formdraw/layout/save_layout.h"
#include "formdraw/layout/setup_dialogs.h"
#include "formdraw/shell/layout_editor.h"

namespace formdraw {

// Each entry gives up at once (back to the menu) until its part is built.

bool FormdrawActions::define_screen_layout(platform::Platform& p) {
  // The help window is hooked in by its part.
  EditorHooks hooks;
  hooks.setup_dialogs = [this, &p] { setup_dialogs(p, model_, line_input_); };
  return layout_editor(p, model_, hooks);
}

bool FormdrawActions::save_screen_layout(platform::Platform& p) {
  return formdraw::save_screen_layout(p, model_, line_input_);
}

bool FormdrawActions::load_screen_layout(platform::Platform&) {
  // File-name dialog, set_current_file, clear_layout, read and check the file.
  return false;
}

bool FormdrawActions::edit_layout_definition_file(platform::Platform&) {
  // File-name dialog, then the file in the text editor.
  return false;
}

}  // namespace formdraw
