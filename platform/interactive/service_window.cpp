/*
 * Scope guards for windows that services open over the caller's. They hold plain pointers, so each
 * checks window_is_open before acting on one at the end of its life.
 */
#include "platform/interactive/service_window.h"

namespace platform {

bool window_is_open(Platform& p, const Window* window) {
  if (window == nullptr) return false;
  for (const auto& w : p.windows().windows()) {
    // Only addresses are compared, so a pointer to a closed window is never followed.
    if (w.get() == window) return true;
  }
  return false;
}

CurrentWindowKeeper::CurrentWindowKeeper(Platform& p)
    : p_(p), window_(p.windows().current_or_null()) {}

void CurrentWindowKeeper::restore() {
  if (window_is_open(p_, window_)) p_.windows().make_current(window_);
}

ServiceWindow::ServiceWindow(Platform& p, int number, int screen_attr, int frame_attr,
                             std::string_view title, int row, int col, int height, int width)
    : p_(p) {
  p_.open_window(number, screen_attr, frame_attr, title, row, col, height, width);
  window_ = p_.windows().current_or_null();
}

ServiceWindow::~ServiceWindow() {
  if (!window_is_open(p_, window_)) return;
  // remove_window names no window, so this one is made current first.
  p_.windows().make_current(window_);
  p_.remove_window();
}

void ServiceWindow::make_current() { p_.windows().make_current(window_); }

}  // namespace platform
