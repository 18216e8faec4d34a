#ifndef TESTS_FORMDRAW_KIT_KEY_SCRIPT_H_
#define TESTS_FORMDRAW_KIT_KEY_SCRIPT_H_

#include <cstdint>
#include <vector>

#include "platform/console/scripted_console.h"
#include "platform/screen/screen.h"

namespace formdraw::testing {

// One key press as the BIOS gives it: a character, or 0 and a scan code.
struct Press {
  uint8_t byte = 0;
  int scan = -1;  // -1: a plain character
};

inline Press ch(char c) { return {static_cast<uint8_t>(c), -1}; }
inline constexpr Press kEnter{13, -1};
inline constexpr Press kEsc{27, -1};
inline constexpr Press kTab{9, -1};
inline constexpr Press kF1{0, 59};
inline constexpr Press kF10{0, 68};
inline constexpr Press kUp{0, 72};
inline constexpr Press kDown{0, 80};
inline constexpr Press kLeft{0, 75};
inline constexpr Press kRight{0, 77};
inline constexpr Press kHome{0, 71};
inline constexpr Press kEnd{0, 79};
inline constexpr Press kPgUp{0, 73};
inline constexpr Press kPgDn{0, 81};

// Feeds key presses to a program one at a time, each when the program waits
// for a key, and keeps the screen the program showed at each wait: shown()[i]
// is the screen just before press i was read.
class KeyScript {
 public:
  KeyScript(platform::ScriptedConsole& console, std::vector<Press> presses)
      : presses_(std::move(presses)) {
    console.set_idle_handler([this](platform::ScriptedConsole& c) {
      if (next_ >= presses_.size()) return;  // the script is over
      shown_.push_back(c.screen());
      const Press& press = presses_[next_++];
      if (press.scan < 0) {
        c.type_byte(press.byte);
      } else {
        c.key(static_cast<uint8_t>(press.scan));
      }
    });
  }

  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;

  const std::vector<platform::Screen>& shown() const { return shown_; }
  size_t used() const { return next_; }

 private:
  std::vector<Press> presses_;
  size_t next_ = 0;
  std::vector<platform::Screen> shown_;
};

}  // namespace formdraw::testing

#endif  // TESTS_FORMDRAW_KIT_KEY_SCRIPT_H_
