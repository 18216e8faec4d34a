#ifndef PLATFORM_INTERACTIVE_SERVICE_WINDOW_H_
#define PLATFORM_INTERACTIVE_SERVICE_WINDOW_H_

#include <string_view>

#include "platform/platform.h"
#include "platform/screen/window.h"

namespace platform {

// Window numbers of the platform's own interactive services; the programs
// use numbers below 90.
inline constexpr int kKeyHelpWindow = 90;
inline constexpr int kEditorWindow = 91;
inline constexpr int kBottomLineWindow = 92;
inline constexpr int kEditorHelpWindow = 93;
inline constexpr int kResizeHelpWindow = 94;

// Remembers which window is current and makes it current again when it goes
// out of scope, so a service leaves the caller's window stack as it found it
// even when another window stands in front of the current one.
class CurrentWindowKeeper {
 public:
  explicit CurrentWindowKeeper(Platform& p);
  CurrentWindowKeeper(const CurrentWindowKeeper&) = delete;
  CurrentWindowKeeper& operator=(const CurrentWindowKeeper&) = delete;
  ~CurrentWindowKeeper() { restore(); }

  // Makes the remembered window current now (if it is still open).
  void restore();

 private:
  Platform& p_;
  const Window* window_;
};

// A window a service opens for as long as it runs. It is removed when the
// object goes, whichever window is current then and whatever was opened
// after it, so an error or an early return leaves nothing behind.
class ServiceWindow {
 public:
  // Opens the window; it becomes current.
  ServiceWindow(Platform& p, int number, int screen_attr, int frame_attr, std::string_view title,
                int row, int col, int height, int width);
  ServiceWindow(const ServiceWindow&) = delete;
  ServiceWindow& operator=(const ServiceWindow&) = delete;
  ~ServiceWindow();

  Window& window() { return *window_; }
  void make_current();

 private:
  Platform& p_;
  Window* window_;
};

// Shows the text cursor while a service runs and gives it back as it was.
class CursorKeeper {
 public:
  explicit CursorKeeper(Platform& p, bool shown = true) : p_(p), was_shown_(p.cursor_shown()) {
    p_.show_cursor(shown);
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;
  ~CursorKeeper() { p_.show_cursor(was_shown_); }

 private:
  Platform& p_;
  bool was_shown_;
};

// True while that window is open.
bool window_is_open(Platform& p, const Window* window);

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_SERVICE_WINDOW_H_
