#ifndef FORMDRAW_KIT_MENU_H_
#define FORMDRAW_KIT_MENU_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace formdraw {

// Pop-up menus. Both kinds open window 81 at the requested screen position
// (moved by place_window when the window would not fit), sized to the title
// and the longest item, and let the user move a highlight bar with the arrows,
// Home/End, PgUp/PgDn, the mouse or a hot letter. There is no wrap-around.
// Enter, F10 or a hot letter chooses; Esc leaves without a choice.
//
// Items are shown exactly as given (code-page-437 texts; put blanks into the
// texts where they are wanted). `initial` is the item highlighted first,
// counted from 1; 0 or less means the first, beyond the end the last.
//
// The result is the chosen item's number from 1, or 0 after Esc; nothing
// (std::nullopt) only for an empty item list, in which case no window is
// opened. The menu window is removed before returning, so the screen and the
// current window are as they were.

// The state of a menu's key loop: go on, F10 accepted the highlighted item,
// Enter or a hot letter chose an item, or the user cancelled.
enum class menu_state { cont, stop, selection, esc };

// All items on the screen at once. A window that cannot fit the screen (more
// than 23 items with a frame) is refused by open_window with error 1201.
std::optional<int> popup_menu(platform::Platform& p, int row, int col, int screen_attr,
                              int frame_attr, const std::vector<std::string>& items,
                              std::string_view title, int initial);

// At most max_rows items visible at a time (but always at least one row); the
// list scrolls when the highlight would leave the window.
std::optional<int> scroll_menu(platform::Platform& p, int row, int col, int max_rows,
                               int screen_attr, int frame_attr,
                               const std::vector<std::string>& items, std::string_view title,
                               int initial);

// A scroll_menu in which typed characters find an item instead of choosing
// one: the bar goes to the item whose name in `names` (one for each item)
// starts with the letters typed, as the file chooser finds a file
// (platform/interactive/list_search.h). Backspace takes the last letter
// back; a letter that no name goes on with beeps. Enter or F10 chooses.
std::optional<int> search_menu(platform::Platform& p, int row, int col, int max_rows,
                               int screen_attr, int frame_attr,
                               const std::vector<std::string>& items,
                               const std::vector<std::string>& names, std::string_view title,
                               int initial);

// The item (index from 0) that a typed character chooses: the first item that
// holds the character in upper case anywhere, else the first item that starts
// with it in lower case. A blank chooses nothing.
std::optional<int> hot_letter_match(uint8_t c, const std::vector<std::string>& items);

// The scrolling position of a scroll_menu: the item on the first row and the
// row of the highlight.
struct MenuView {
  int top = 0;
  int off = 0;
  bool operator==(const MenuView&) const = default;
};

// Brings a wanted (top, off) of a list of `count` items in a window of `rows`
// rows back inside the window: the list scrolls just far enough for the
// highlighted item to be on the first or last row, and a highlight beyond
// either end of the list stops at that end.
MenuView normalize_view(int top, int off, int count, int rows);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_MENU_H_
