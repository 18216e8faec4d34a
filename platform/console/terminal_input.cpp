/*
 * Polls the terminal together with the guard's resize pipe and feeds the bytes read to the key
 * decoder. Each read stamps last_byte_, and a sequence the decoder still holds is expired once
 * delay() has passed since that stamp. wait() blocks until an event or its deadline, while check()
 * looks once and returns.
 */
#include "platform/console/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console/terminal_guard.h"

namespace platform {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

TerminalInput::TerminalInput(int fd, uint8_t backspace, milliseconds escape_delay, Now now)
    : fd_(fd), decoder_(backspace), escape_delay_(escape_delay), now_(std::move(now)) {}

// An escape delay of 50 ms becomes 2000 ms inside a paste; one of 3000 ms stays as it is.
milliseconds TerminalInput::delay() const {
  return decoder_.in_paste() ? std::max(escape_delay_, kPasteSilence) : escape_delay_;
}

bool TerminalInput::expire_if_due() {
  if (!decoder_.waiting() || now_() - last_byte_ < delay()) return false;
  decoder_.expire();
  return true;
}

TerminalInput::Event TerminalInput::take() {
  char buf[512];
  ssize_t n = read(fd_, buf, sizeof buf);
  if (n > 0) {
    last_byte_ = now_();
    decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
    return Event::kInput;
  }
  // Nothing was read, but the terminal is still there: wait() goes on polling after this result.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Event::kTimeout;
  return Event::kHangup;  // end of file or EIO: the terminal is gone
}

TerminalInput::Event TerminalInput::wait(int timeout_ms) {
  Clock::time_point deadline =
      timeout_ms < 0 ? Clock::time_point::max() : now_() + milliseconds(timeout_ms);
  for (;;) {
    if (expire_if_due()) return Event::kInput;
    Clock::time_point now = now_();
    Clock::time_point until = deadline;
    if (decoder_.waiting()) until = std::min(until, last_byte_ + delay());
    int wait_ms = -1;
    if (until != Clock::time_point::max()) {
      // The cast drops fractions of a millisecond, so one is added: with 0.4 ms left, poll waits 1
      // ms instead of spinning with a timeout of 0.
      auto left = duration_cast<milliseconds>(until - now).count() + (until > now ? 1 : 0);
      wait_ms = static_cast<int>(std::max<long long>(0, left));
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {terminal_guard::resize_fd(), POLLIN, 0}};
    int ready = poll(fds, 2, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Event::kHangup;
    }
    // A resize is reported ahead of input; bytes that came with it stay queued in the descriptor
    // for the next call.
    if (fds[1].revents & POLLIN) {
      if (terminal_guard::take_resize()) return Event::kResize;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      Event e = take();
      if (e != Event::kTimeout) return e;
    }
    if (ready == 0) {
      if (expire_if_due()) return Event::kInput;
      if (now_() >= deadline) return Event::kTimeout;
    }
  }
}

TerminalInput::Event TerminalInput::check() {
  Clock::time_point now = now_();
  // A call within a millisecond of the last look reports kTimeout without polling, even if input
  // has arrived.
  if (now - last_check_ < milliseconds(1)) return Event::kTimeout;
  last_check_ = now;
  if (expire_if_due()) return Event::kInput;
  pollfd fds[2] = {{fd_, POLLIN, 0}, {terminal_guard::resize_fd(), POLLIN, 0}};
  if (poll(fds, 2, 0) <= 0) return Event::kTimeout;
  if ((fds[1].revents & POLLIN) && terminal_guard::take_resize()) return Event::kResize;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) return take();
  return Event::kTimeout;
}

}  // namespace platform
