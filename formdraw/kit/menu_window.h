#ifndef FORMDRAW_KIT_MENU_WINDOW_H_
#define FORMDRAW_KIT_MENU_WINDOW_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/scoped_window.h"

namespace formdraw {

// The window both menus open, as they see it (used only by the menus); it is
// removed when the menu ends.
struct MenuWindow {
  int count = 0;  // items
  int width = 0;  // inner width: every row is a field this wide
  int rows = 0;   // visible rows
  platform::ScopedWindow window;
};

// Opens the menu window for `rows` visible rows of the items, placed by
// place_window; it becomes the current window.
MenuWindow open_menu_window(platform::Platform& p, int row, int col, int rows, int screen_attr,
                            int frame_attr, const std::vector<std::string>& items,
                            std::string_view title);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_MENU_WINDOW_H_
