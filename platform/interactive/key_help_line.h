#ifndef PLATFORM_INTERACTIVE_KEY_HELP_LINE_H_
#define PLATFORM_INTERACTIVE_KEY_HELP_LINE_H_

#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "platform/scoped_window.h"

namespace platform {

inline constexpr int kKeyHelpAttr = 0x70;

// The platform's key-help line: one row at the bottom of the screen naming
// the keys of the chooser, viewer or editor that runs, shown for as long as
// the object lives unless the program switched it off (key_help_line).
class KeyHelpLine {
 public:
  // The window that was current stays current.
  KeyHelpLine(Platform& p, std::string_view text);

  bool shown() const { return window_.has_value(); }

 private:
  std::optional<ScopedWindow> window_;
};

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_KEY_HELP_LINE_H_
