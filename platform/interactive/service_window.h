#ifndef PLATFORM_INTERACTIVE_SERVICE_WINDOW_H_
#define PLATFORM_INTERACTIVE_SERVICE_WINDOW_H_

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

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_SERVICE_WINDOW_H_
