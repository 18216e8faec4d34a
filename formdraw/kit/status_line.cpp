#include "formdraw/kit/status_line.h"

#include "formdraw/kit/window_numbers.h"

namespace formdraw {

namespace {

// Makes `window` current (and front) again; with no window open before there
// is nothing to go back to.
void back_to(platform::Platform& p, int window) {
  if (window != 0) p.select_window(window);
}

}  // namespace

void show_status_line(platform::Platform& p, int attr, std::string_view text) {
  const int caller = p.current_window();
  const platform::Position screen = p.screen_size();
  p.open_window({.number = kStatusLineWindow,
                 .screen_attr = attr,
                 .row = screen.row - 1,
                 .height = 1,
                 .width = screen.col});
  p.write_field(0, 0, screen.col, text);
  back_to(p, caller);
}

void remove_status_line(platform::Platform& p) {
  const int caller = p.current_window();
  p.select_window(kStatusLineWindow);
  p.remove_window();
  back_to(p, caller);
}

void status_line_to_front(platform::Platform& p) {
  const int caller = p.current_window();
  p.select_window(kStatusLineWindow);
  back_to(p, caller);
}

}  // namespace formdraw
