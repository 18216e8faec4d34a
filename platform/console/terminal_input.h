#ifndef PLATFORM_CONSOLE_TERMINAL_INPUT_H_
#define PLATFORM_CONSOLE_TERMINAL_INPUT_H_

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/input/key_decoder.h"

namespace platform {

// The terminal's input side: reads what the terminal sends, without blocking
// longer than asked, into the key decoder, and keeps the escape delay: a
// sequence that arrives in pieces (as over ssh) decodes whole as long as each
// piece follows the last within the delay, and a lone Esc counts once the
// delay has passed without more. The delay is measured on a clock of the
// caller's choice, so tests can give the gaps between pieces as times. A
// paste whose end mark is late is waited for longer (kPasteSilence), since a
// long paste over a slow link comes in pieces; only a terminal that never
// sends the end has its paste taken as it stands after that.
class TerminalInput {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  static constexpr std::chrono::milliseconds kPasteSilence{2000};

  enum class Event { kInput, kResize, kTimeout, kHangup };

  TerminalInput(int fd, uint8_t backspace, std::chrono::milliseconds escape_delay,
                Now now = Clock::now);

  KeyDecoder& decoder() { return decoder_; }

  // Waits up to timeout_ms (-1: no limit) for the terminal to send something
  // or be resized, and takes what it sent. A held escape sequence is expired
  // once the delay has passed, which counts as input.
  Event wait(int timeout_ms);
  // Takes what the terminal has sent without waiting; looks at the terminal at
  // most once a millisecond, so it can be asked between drawing steps.
  Event check();

 private:
  Event take();  // reads what is there (the descriptor is ready)
  bool expire_if_due();
  std::chrono::milliseconds delay() const;  // what counts as the end of a sequence

  int fd_;
  KeyDecoder decoder_;
  std::chrono::milliseconds escape_delay_;
  Now now_;
  Clock::time_point last_byte_{};
  Clock::time_point last_check_{};
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_TERMINAL_INPUT_H_
