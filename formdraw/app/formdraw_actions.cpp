#include "formdraw/app/formdraw_actions.h"

#include "formdraw/app/edit_layout_file.h"
#include "formdraw/app/load_layout.h"
#include "formdraw/app/save_layout.h"
#include "formdraw/app/setup_dialogs.h"
#include "formdraw/editor/layout_editor.h"
#include "formdraw/kit/help_window.h"

namespace formdraw {

bool FormdrawActions::define_screen_layout(platform::Platform& p) {
  EditorHooks hooks;
  hooks.show_help = [&p] { show_help(p); };
  hooks.setup_dialogs = [this, &p] { setup_dialogs(p, model_, line_input_); };
  return layout_editor(p, model_, hooks);
}

bool FormdrawActions::save_screen_layout(platform::Platform& p) {
  return formdraw::save_screen_layout(p, model_, line_input_);
}

bool FormdrawActions::load_screen_layout(platform::Platform& p) {
  return load_layout(p, model_, line_input_);
}

bool FormdrawActions::edit_layout_definition_file(platform::Platform& p) {
  return edit_layout_file(p, line_input_);
}

}  // namespace formdraw
