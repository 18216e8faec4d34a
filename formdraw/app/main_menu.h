#ifndef FORMDRAW_APP_MAIN_MENU_H_
#define FORMDRAW_APP_MAIN_MENU_H_

#include <string>
#include <vector>

#include "platform/platform.h"

namespace formdraw {

// What the four entries of the "Screen definition" menu do. Each runs its
// entry once and tells whether it got to the end; the menu is shown again
// either way, so an entry that gives up part way keeps what it changed and
// shows its own message. The program's implementation works on the layout
// model it was given when it was made.
class MenuActions {
 public:
  virtual ~MenuActions() = default;

  // 1: the layout editor, then the telephone, paste-box and import/export setup.
  virtual bool define_screen_layout(platform::Platform& p) = 0;
  // 2: ask for a file name (the current one proposed), keep the old file as
  // ".bak", write the layout.
  virtual bool save_screen_layout(platform::Platform& p) = 0;
  // 3: ask for a file name, empty the layout, read and check the file.
  virtual bool load_screen_layout(platform::Platform& p) = 0;
  // 4: ask for a file name and edit that file as text.
  virtual bool edit_layout_definition_file(platform::Platform& p) = 0;
  // The menu was left: true when the program may end (it may ask first).
  virtual bool may_end(platform::Platform&) { return true; }
  // Once, in the main window, before the menu is first shown.
  virtual void before_menu(platform::Platform&) {}
};

// The main menu's place on the screen and its look.
inline constexpr int kMainMenuRow = 9;
inline constexpr int kMainMenuCol = 25;
inline constexpr int kMainMenuScreenAttr = 0x07;
inline constexpr int kMainMenuFrameAttr = 0x17;
inline constexpr char kMainMenuTitle[] = "Screen definition";

// The entries, in the order of their numbers 1 to 4.
const std::vector<std::string>& main_menu_items();

// Runs the entry of that number (1 to 4); 0 and any other number do nothing.
// The result is the entry's own.
bool menu_dispatch(platform::Platform& p, MenuActions& actions, int choice);

// Shows the menu in the main window (window 11, which must be current) again
// and again, running the chosen entry each time, until the user leaves it
// with Esc and the actions let the program end.
void main_menu(platform::Platform& p, MenuActions& actions);

// The program: opens the main window over the whole screen, lets the actions
// say what they must (before_menu) and runs the main menu. Succeeds when the
// menu is left.
bool formdraw_main_sequence(platform::Platform& p, MenuActions& actions);

}  // namespace formdraw

#endif  // FORMDRAW_APP_MAIN_MENU_H_
