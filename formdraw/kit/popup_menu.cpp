/*
 * Runs a menu whose items are all visible, one per row, so an item's index is also its window row.
 * popup_menu draws the items once, then loops: it highlights the current row, reads a key, takes
 * the highlight off and lets popup_step work out the next index and state. The loop ends as soon
 * as the state is not cont, and that state decides between an item number and 0.
 */
#include <algorithm>

#include "formdraw/kit/menu.h"
#include "formdraw/kit/menu_window.h"
#include "formdraw/kit/read_key.h"
#include "formdraw/kit/window_geometry.h"

namespace formdraw {

namespace {

struct PopupStep {
  int index;
  menu_state state;
};

// Keeps the index within 0..last, except for the -1 of Esc, which popup_menu does not use as a
// row.
PopupStep popup_step(const Key& key, int index, const std::vector<std::string>& items) {
  const int last = static_cast<int>(items.size()) - 1;
  switch (key.kind) {
    case KeyKind::esc:
      return {-1, menu_state::esc};
    case KeyKind::fkey:
      return {index, key.fkey_number() == 10 ? menu_state::stop : menu_state::cont};
    case KeyKind::char_:
      if (auto match = hot_letter_match(key.ch(), items)) return {*match, menu_state::selection};
      return {index, menu_state::cont};
    case KeyKind::cr:
      return {index, menu_state::selection};
    case KeyKind::up:
      return {index > 0 ? index - 1 : index, menu_state::cont};
    case KeyKind::down:
      return {index < last ? index + 1 : index, menu_state::cont};
    case KeyKind::end:
    case KeyKind::pgdn:
      return {last, menu_state::cont};
    case KeyKind::home:
    case KeyKind::pgup:
      return {0, menu_state::cont};
    default:
      return {index, menu_state::cont};
  }
}

}  // namespace

std::optional<int> popup_menu(platform::Platform& p, int row, int col, int screen_attr,
                              int frame_attr, const std::vector<std::string>& items,
                              std::string_view title, int initial) {
  if (items.empty()) return std::nullopt;
  const int count = static_cast<int>(items.size());
  MenuWindow menu = open_menu_window(p, row, col, count, screen_attr, frame_attr, items, title);
  for (int i = 0; i < count; ++i) p.write_field(i, 0, menu.width, items[i]);

  const int bar = highlight_attribute(screen_attr);
  // With 5 items, an initial of 0 gives index 0, 3 gives 2 and 9 gives 4.
  PopupStep step{std::min(std::max(0, initial - 1), count - 1), menu_state::cont};
  while (step.state == menu_state::cont) {
    p.set_field_attr(step.index, 0, menu.width, bar);
    p.set_cursor(step.index, 0);
    Key key = read_key(p);
    // Must come before step is replaced, or the old row would stay highlighted.
    p.set_field_attr(step.index, 0, menu.width, screen_attr);
    step = popup_step(key, step.index, items);
  }

  int choice = 0;
  if (step.state != menu_state::esc) {
    choice = step.index + 1;
    // A hot letter can choose a row the bar was not on, so the bar is painted at the final index.
    p.set_field_attr(step.index, 0, menu.width, bar);
  }
  return choice;
}

}  // namespace formdraw
