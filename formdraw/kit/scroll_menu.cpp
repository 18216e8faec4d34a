#include <algorithm>

#include "formdraw/kit/menu.h"
#include "formdraw/kit/menu_window.h"
#include "formdraw/kit/read_key.h"
#include "formdraw/kit/window_geometry.h"

namespace formdraw {

namespace {

struct ScrollStep {
  MenuView view;
  menu_state state;
};

ScrollStep scroll_step(const Key& key, MenuView view, const std::vector<std::string>& items,
                       int rows) {
  const int count = static_cast<int>(items.size());
  auto moved = [&](int off) {
    return ScrollStep{normalize_view(view.top, off, count, rows), menu_state::cont};
  };
  switch (key.kind) {
    case KeyKind::esc:
      return {{0, -1}, menu_state::esc};
    case KeyKind::fkey:
      return {view, key.fkey_number() == 10 ? menu_state::stop : menu_state::cont};
    case KeyKind::cr:
      return {view, menu_state::selection};
    case KeyKind::char_: {
      auto match = hot_letter_match(key.ch(), items);
      if (!match) return {view, menu_state::cont};
      const int i = *match;
      if (i < view.top) return {{i, 0}, menu_state::selection};
      if (i >= view.top + rows) return {{i - rows + 1, rows - 1}, menu_state::selection};
      return {{view.top, i - view.top}, menu_state::selection};
    }
    case KeyKind::home:
      return {{0, 0}, menu_state::cont};
    case KeyKind::end:
      return {{count - rows, rows - 1}, menu_state::cont};
    case KeyKind::up:
      return moved(view.off - 1);
    case KeyKind::down:
      return moved(view.off + 1);
    case KeyKind::pgup:
      return moved(view.off - rows + 1);
    case KeyKind::pgdn:
      return moved(view.off + rows - 1);
    default:
      return {view, menu_state::cont};
  }
}

// Shows the items from `top` on when the list has scrolled since it was drawn.
void draw_rows(platform::Platform& p, const MenuWindow& menu, const std::vector<std::string>& items,
               int top, int* drawn_top) {
  if (top == *drawn_top) return;
  p.scroll_window(top - *drawn_top, 0);
  for (int r = 0; r < menu.rows; ++r) p.write_field(r, 0, menu.width, items[top + r]);
  *drawn_top = top;
}

}  // namespace

std::optional<int> scroll_menu(platform::Platform& p, int row, int col, int max_rows,
                               int screen_attr, int frame_attr,
                               const std::vector<std::string>& items, std::string_view title,
                               int initial) {
  if (items.empty()) return std::nullopt;
  const int count = static_cast<int>(items.size());
  // A caller near the bottom of the screen may ask for no rows at all; one row
  // still makes a usable menu, where a window without interior would be an error.
  const int rows = std::max(1, std::min(count, max_rows));
  MenuWindow menu = open_menu_window(p, row, col, rows, screen_attr, frame_attr, items, title);

  const int bar = highlight_attribute(screen_attr);
  int drawn_top = -1;
  ScrollStep step{normalize_view(0, initial - 1, count, rows), menu_state::cont};
  while (step.state == menu_state::cont) {
    draw_rows(p, menu, items, step.view.top, &drawn_top);
    p.set_field_attr(step.view.off, 0, menu.width, bar);
    p.set_cursor(step.view.off, 0);
    Key key = read_key(p);
    p.set_field_attr(step.view.off, 0, menu.width, screen_attr);
    step = scroll_step(key, step.view, items, rows);
  }

  if (step.state != menu_state::esc) {
    draw_rows(p, menu, items, step.view.top, &drawn_top);
    p.set_field_attr(step.view.off, 0, menu.width, bar);
  }
  return step.view.top + step.view.off + 1;
}

}  // namespace formdraw
