#ifndef PLATFORM_SCREEN_WINDOW_STACK_H_
#define PLATFORM_SCREEN_WINDOW_STACK_H_

#include <memory>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/screen/window.h"

namespace platform {

// The open windows, back to front, and which one is current. The screen is a
// pure function of the stack: the base screen with every window drawn over it
// in order.
class WindowStack {
 public:
  WindowStack();

  // Opens a window in front of all others and makes it current (1201 when it
  // does not fit). With keep_contents it starts with what the screen shows.
  Window& open(const WindowParams& params, bool keep_contents);

  // Removes the current window; the front window left becomes current (1209
  // when there is none).
  void remove();

  // The newest window of that number becomes current: select also brings it
  // to the front, switch_to leaves the order as it is (1203 when there is none).
  void select(int number);
  void switch_to(int number);
  // That very window becomes current, the order left as it is (1203 when it
  // is not open); services that open windows of their own give the current
  // window back this way.
  void make_current(const Window* window);

  bool empty() const { return windows_.empty(); }
  int count() const { return static_cast<int>(windows_.size()); }
  bool has(int number) const { return find(number) != nullptr; }
  // True while that very window is open.
  bool is_open(const Window* window) const;

  // The current window (1203 when no window is open).
  Window& current();
  const Window& current() const;
  Window* current_or_null() { return current_; }
  const Window* current_or_null() const { return current_; }

  // Back to front.
  const std::vector<std::unique_ptr<Window>>& windows() const { return windows_; }

  // What lies under every window (blank, light grey on black at start).
  Screen& base() {
    dirty_ = true;
    return base_;
  }

  // The cells of the composed screen; the cursor fields are left alone.
  void compose(Screen* screen) const;

  // True after any change since the last clear_dirty().
  bool dirty() const { return dirty_; }
  void clear_dirty() { dirty_ = false; }
  void mark_dirty() { dirty_ = true; }

 private:
  Window* find(int number) const;

  Screen base_;
  std::vector<std::unique_ptr<Window>> windows_;
  Window* current_ = nullptr;
  bool dirty_ = true;
};

}  // namespace platform

#endif  // PLATFORM_SCREEN_WINDOW_STACK_H_
