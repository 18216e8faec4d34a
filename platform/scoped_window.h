#ifndef PLATFORM_SCOPED_WINDOW_H_
#define PLATFORM_SCOPED_WINDOW_H_

#include <utility>

#include "platform/platform.h"
#include "platform/screen/window.h"

namespace platform {

// A window that belongs to one scope: it is removed when the handle goes,
// whichever window is current then and whatever was opened after it, so an
// error or an early return leaves nothing behind. Handles of one scope go in
// the reverse order of their making, as hand-paired remove_window calls would.
// A window meant to outlive the operation that opens it (a program's main
// window, the status line, a prompt left standing for the caller) is opened
// and removed with open_window and remove_window.
class ScopedWindow {
 public:
  // Opens the window; it becomes current. When it cannot be opened
  // (kWindowOffScreen) nothing is left to remove.
  ScopedWindow(Platform& p, const WindowParams& params, bool keep_contents = false) : p_(p) {
    p_.open_window(params, keep_contents);
    window_ = &p_.windows().current();
  }
  // Takes charge of the current window, left open by the operation that
  // opened it (input_line_keep's prompt).
  static ScopedWindow take_current(Platform& p) { return ScopedWindow(p, &p.windows().current()); }

  ScopedWindow(ScopedWindow&& other) noexcept
      : p_(other.p_), window_(std::exchange(other.window_, nullptr)) {}
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;
  ScopedWindow& operator=(ScopedWindow&&) = delete;
  ~ScopedWindow() {
    if (window_ == nullptr || !p_.windows().is_open(window_)) return;
    p_.windows().make_current(window_);
    p_.remove_window();
  }

  Window& window() { return *window_; }
  void make_current() { p_.windows().make_current(window_); }
  // Leaves the window open for good: whoever it is given to removes it.
  void release() { window_ = nullptr; }

 private:
  ScopedWindow(Platform& p, Window* window) : p_(p), window_(window) {}

  Platform& p_;
  Window* window_;
};

}  // namespace platform

#endif  // PLATFORM_SCOPED_WINDOW_H_
