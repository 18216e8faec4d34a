/*
 * Runs menus that show a window of `rows` items out of a longer list, with the position held as a
 * MenuView whose top + off is the highlighted index. run_scroll_menu owns the window, the drawing
 * and the key loop, and hands each key to a step rule that returns the next view and state.
 * scroll_menu passes scroll_step as that rule; search_menu wraps it, taking characters and
 * Backspace for its search and leaving the other keys to scroll_step.
 */
#include <algorithm>
#include <functional>

#include "formdraw/kit/menu.h"
#include "formdraw/kit/menu_window.h"
#include "formdraw/kit/read_key.h"
#include "formdraw/kit/window_geometry.h"
#include "platform/interactive/list_search.h"

namespace formdraw {

namespace {

struct ScrollStep {
  MenuView view;
  menu_state state;
};

// The view that shows item i, scrolled no more than needed.
MenuView showing(int i, MenuView view, int rows) {
  if (i < view.top) return {i, 0};
  // With 4 rows and top 2, item 7 gives (4, 3): it lands on the last row, with items 4 to 6 above
  // it.
  if (i >= view.top + rows) return {i - rows + 1, rows - 1};
  return {view.top, i - view.top};
}

ScrollStep scroll_step(const Key& key, MenuView view, const std::vector<std::string>& items,
                       int rows) {
  const int count = static_cast<int>(items.size());
  // Takes the wanted highlight row, which may lie outside the window; normalize_view turns the
  // excess into scrolling or stops at an end of the list.
  auto moved = [&](int off) {
    return ScrollStep{normalize_view(view.top, off, count, rows), menu_state::cont};
  };
  switch (key.kind) {
    case KeyKind::esc:
      // Chosen so that top + off + 1 comes to 0, the result for Esc, in run_scroll_menu's return.
      return {{0, -1}, menu_state::esc};
    case KeyKind::fkey:
      return {view, key.fkey_number() == 10 ? menu_state::stop : menu_state::cont};
    case KeyKind::cr:
      return {view, menu_state::selection};
    case KeyKind::char_: {
      auto match = hot_letter_match(key.ch(), items);
      if (!match) return {view, menu_state::cont};
      // The view moves to the match even though the loop now ends, because the result and the
      // final highlight are both computed from it.
      return {showing(*match, view, rows), menu_state::selection};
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
      // Moves rows - 1 items, not rows: with 10 items and 4 rows, (0, 1) asks for row 4 and
      // becomes (1, 3), so the highlight goes from item 1 to item 4.
      return moved(view.off + rows - 1);
    default:
      return {view, menu_state::cont};
  }
}

// Shows the items from `top` on when the list has scrolled since it was drawn.
void draw_rows(platform::Platform& p, const MenuWindow& menu, const std::vector<std::string>& items,
               int top, int* drawn_top) {
  // Moving the bar within the window leaves the texts alone. After a scroll every row is
  // rewritten, which needs top between 0 and count - rows to keep items[top + r] in range.
  if (top == *drawn_top) return;
  p.scroll_window(top - *drawn_top, 0);
  for (int r = 0; r < menu.rows; ++r) p.write_field(r, 0, menu.width, items[top + r]);
  *drawn_top = top;
}

// What a key does to the menu, given its view and the number of rows.
using StepRule = std::function<ScrollStep(const Key&, MenuView, int)>;

// The step rule must return a view with off inside the window and top + rows within the list,
// since the loop draws from it unchecked; only for esc is the view not drawn.
std::optional<int> run_scroll_menu(platform::Platform& p, int row, int col, int max_rows,
                                   int screen_attr, int frame_attr,
                                   const std::vector<std::string>& items, std::string_view title,
                                   int initial, const StepRule& step_of) {
  if (items.empty()) return std::nullopt;
  const int count = static_cast<int>(items.size());
  // A caller near the bottom of the screen may ask for no rows at all; one row
  // still makes a usable menu, where a window without interior would be an error.
  const int rows = std::max(1, std::min(count, max_rows));
  MenuWindow menu = open_menu_window(p, row, col, rows, screen_attr, frame_attr, items, title);

  const int bar = highlight_attribute(screen_attr);
  // No real top is -1, so the first draw_rows call always fills the window.
  int drawn_top = -1;
  // The initial item goes through the same clamping as a key: with 10 items and 4 rows, 8 gives
  // (4, 3), 0 gives (0, 0) and 99 gives (6, 3).
  ScrollStep step{normalize_view(0, initial - 1, count, rows), menu_state::cont};
  while (step.state == menu_state::cont) {
    draw_rows(p, menu, items, step.view.top, &drawn_top);
    p.set_field_attr(step.view.off, 0, menu.width, bar);
    p.set_cursor(step.view.off, 0);
    Key key = read_key(p);
    // Clears the bar at the old row before the step can change off or scroll the list.
    p.set_field_attr(step.view.off, 0, menu.width, screen_attr);
    step = step_of(key, step.view, rows);
  }

  if (step.state != menu_state::esc) {
    // A hot letter may have chosen an item outside the rows drawn so far.
    draw_rows(p, menu, items, step.view.top, &drawn_top);
    p.set_field_attr(step.view.off, 0, menu.width, bar);
  }
  return step.view.top + step.view.off + 1;
}

}  // namespace

std::optional<int> scroll_menu(platform::Platform& p, int row, int col, int max_rows,
                               int screen_attr, int frame_attr,
                               const std::vector<std::string>& items, std::string_view title,
                               int initial) {
  return run_scroll_menu(p, row, col, max_rows, screen_attr, frame_attr, items, title, initial,
                         [&items](const Key& key, MenuView view, int rows) {
                           return scroll_step(key, view, items, rows);
                         });
}

std::optional<int> search_menu(platform::Platform& p, int row, int col, int max_rows,
                               int screen_attr, int frame_attr,
                               const std::vector<std::string>& items,
                               const std::vector<std::string>& names, std::string_view title,
                               int initial) {
  // Outlives the key loop, which runs entirely inside the call below, so the rule can hold it by
  // reference and the search carries over from key to key.
  platform::ListSearch search;
  const int count = static_cast<int>(names.size());
  const auto name_of = [&names](int i) -> std::string_view { return names[i]; };
  return run_scroll_menu(p, row, col, max_rows, screen_attr, frame_attr, items, title, initial,
                         [&](const Key& key, MenuView view, int rows) {
                           // Tested ahead of the general case below, which would clear the whole
                           // search.
                           if (key.is(KeyKind::bdel)) {
                             search.back();
                             return ScrollStep{view, menu_state::cont};
                           }
                           // Characters never get to scroll_step from here, so its hot letters
                           // cannot choose an item in this menu.
                           if (!key.is_char()) {
                             search.clear();
                             return scroll_step(key, view, items, rows);
                           }
                           // The search works on list indexes, not window rows: top 4 and off 3
                           // mean item 7.
                           const int selected = view.top + view.off;
                           const std::optional<int> found =
                               search.type(static_cast<char>(key.ch()), selected, count, name_of);
                           if (!found) {
                             p.beep();
                             return ScrollStep{view, menu_state::cont};
                           }
                           // Stays in cont, so a match only moves the bar, scrolling if needed,
                           // and the user still has to accept it.
                           return ScrollStep{showing(*found, view, rows), menu_state::cont};
                         });
}

}  // namespace formdraw
