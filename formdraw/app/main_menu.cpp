/*
 * Opens the full-screen main window, lets the actions speak once, then loops over the popup menu
 * and runs the chosen entry. The loop ends only when the menu gives no choice, or 0, and may_end
 * agrees; a refusal shows the menu again.
 */
#include "formdraw/app/main_menu.h"

#include "formdraw/kit/menu.h"
#include "formdraw/kit/window_numbers.h"

namespace formdraw {

const std::vector<std::string>& main_menu_items() {
  // The order is tied to the case numbers in menu_dispatch: moving an entry here without moving
  // its case would run the wrong action.
  static const std::vector<std::string> items = {
      "Define screen layout",
      "Save screen layout",
      "Load screen layout",
      "Edit layout definition file",
  };
  return items;
}

bool menu_dispatch(platform::Platform& p, MenuActions& actions, int choice) {
  switch (choice) {
    case 1:
      return actions.define_screen_layout(p);
    case 2:
      return actions.save_screen_layout(p);
    case 3:
      return actions.load_screen_layout(p);
    case 4:
      return actions.edit_layout_definition_file(p);
    default:
      return true;
  }
}

void main_menu(platform::Platform& p, MenuActions& actions) {
  for (;;) {
    // An entry may leave anything behind in the main window (and another
    // window current): start each round from a clean main window.
    p.switch_window(kMainWindow);
    p.clear_window();
    p.set_cursor(kMainMenuRow, kMainMenuCol);
    const int choice = popup_menu(p, kMainMenuRow, kMainMenuCol, kMainMenuScreenAttr,
                                  kMainMenuFrameAttr, main_menu_items(), kMainMenuTitle, 0)
                           .value_or(0);
    // Choice 0 falls to the default case and runs nothing, so leaving the menu goes straight on to
    // may_end.
    menu_dispatch(p, actions, choice);  // the outcome is the entry's business
    if (choice == 0 && actions.may_end(p)) return;
  }
}

bool formdraw_main_sequence(platform::Platform& p, MenuActions& actions) {
  const platform::Position screen = p.screen_size();
  p.open_window(
      {.number = kMainWindow, .screen_attr = 0x07, .height = screen.row, .width = screen.col});
  // The window has to be open by now, since before_menu may write in it.
  actions.before_menu(p);
  main_menu(p, actions);
  return true;
}

}  // namespace formdraw
