/*
 * Owns the open windows in drawing order and tracks the current one apart from that order, so the
 * current window need not be in front. Opening, selecting and removing change the order or the
 * current window and mark the stack dirty; compose then rebuilds the cells from the base and the
 * windows.
 */
#include "platform/screen/window_stack.h"

#include <algorithm>

#include "platform/base/error.h"

namespace platform {

WindowStack::WindowStack() = default;

Window& WindowStack::open(const WindowParams& params, bool keep_contents) {
  std::unique_ptr<Window> window;
  if (keep_contents) {
    Screen under;
    // Composed before the new window joins the stack, so it starts with what the others show.
    compose(&under);
    window = std::make_unique<Window>(params, &under, &dirty_);
  } else {
    window = std::make_unique<Window>(params, nullptr, &dirty_);
  }
  // Reached only when the constructor did not throw, so a window that does not fit leaves the
  // stack unchanged.
  current_ = window.get();
  windows_.push_back(std::move(window));
  return *current_;
}

void WindowStack::remove() {
  if (current_ == nullptr) throw platform_error(kNoWindowToRemove);
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [this](const auto& w) { return w.get() == current_; });
  // Destroys the window, so current_ dangles until the next line resets it.
  windows_.erase(it);
  current_ = windows_.empty() ? nullptr : windows_.back().get();
  dirty_ = true;
}

bool WindowStack::is_open(const Window* window) const {
  return window != nullptr && std::any_of(windows_.begin(), windows_.end(),
                                          [window](const auto& w) { return w.get() == window; });
}

Window* WindowStack::find(int number) const {
  // Searches from the front, so the frontmost of several windows with one number wins.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->number() == number) return it->get();
  }
  return nullptr;
}

void WindowStack::select(int number) {
  Window* window = find(number);
  if (window == nullptr) throw platform_error(kNoSuchWindow, "window " + std::to_string(number));
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [window](const auto& w) { return w.get() == window; });
  // Moves just this window to the end: selecting B in A B C D gives A C D B.
  std::rotate(it, it + 1, windows_.end());
  current_ = window;
  dirty_ = true;
}

void WindowStack::switch_to(int number) {
  Window* window = find(number);
  if (window == nullptr) throw platform_error(kNoSuchWindow, "window " + std::to_string(number));
  current_ = window;
  dirty_ = true;
}

void WindowStack::make_current(const Window* window) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [window](const auto& w) { return w.get() == window; });
  if (window == nullptr || it == windows_.end()) {
    throw platform_error(kNoSuchWindow, "window no longer open");
  }
  current_ = it->get();
  dirty_ = true;
}

Window& WindowStack::current() {
  if (current_ == nullptr) throw platform_error(kNoSuchWindow, "no window is open");
  return *current_;
}

const Window& WindowStack::current() const {
  if (current_ == nullptr) throw platform_error(kNoSuchWindow, "no window is open");
  return *current_;
}

void WindowStack::compose(Screen* screen) const {
  screen->cells = base_.cells;
  // Later windows overwrite earlier ones where they overlap.
  for (const auto& window : windows_) window->draw_onto(screen);
  screen->window_count = count();
}

}  // namespace platform
