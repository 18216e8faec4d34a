/*
 * Groundwork shared by the menus: it sizes and opens their window, turns a typed character into an
 * item index and pulls a scrolling position back into range. The last two are plain calculations
 * that leave the screen alone.
 */
#include "formdraw/kit/menu.h"

#include <algorithm>

#include "formdraw/kit/menu_window.h"
#include "formdraw/kit/window_geometry.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/text/strings.h"

namespace formdraw {

MenuWindow open_menu_window(platform::Platform& p, int row, int col, int rows, int screen_attr,
                            int frame_attr, const std::vector<std::string>& items,
                            std::string_view title) {
  // A title of 10 characters asks for 14 columns, so with items of at most 12 the inner width is
  // 14; framed_size adds the frame's columns afterwards.
  int width = platform::str_length(title) + 4;
  for (const std::string& item : items) width = std::max(width, platform::str_length(item));
  FramedSize size = framed_size(frame_attr, rows, width);
  platform::Position at = place_window(p, row, col, size.height, size.width);
  return {static_cast<int>(items.size()), width, rows,
          platform::ScopedWindow(p, {.number = kMenuWindow,
                                     .screen_attr = screen_attr,
                                     .frame_attr = frame_attr,
                                     .title = std::string(title),
                                     .row = at.row,
                                     .col = at.col,
                                     .height = size.height,
                                     .width = size.width})};
}

std::optional<int> hot_letter_match(uint8_t c, const std::vector<std::string>& items) {
  if (c == ' ') return std::nullopt;
  const char upper = static_cast<char>(platform::to_upper(c));
  // The upper-case pass covers the whole list first: with "save" and "eXit Save", typing s gives
  // index 1, because the capital S beats the earlier leading s.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].find(upper) != std::string::npos) return static_cast<int>(i);
  }
  const char lower = static_cast<char>(platform::to_lower(c));
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].empty() && items[i][0] == lower) return static_cast<int>(i);
  }
  return std::nullopt;
}

MenuView normalize_view(int top, int off, int count, int rows) {
  // Needs rows <= count, or the top returned for the list's end would be negative. With 10 items
  // and 4 rows, (3, 4) becomes (4, 3), while (5, 6) stops at (6, 3).
  if (off >= 0 && off < rows) return {top, off};
  if (top + off >= count) return {count - rows, rows - 1};
  if (top + off < 0) return {0, 0};
  if (off < 0) return {top + off, 0};
  return {top + off - rows + 1, rows - 1};
}

}  // namespace formdraw
