/*
 * Shares one terminal between a console program's lines and its windows by switching between the
 * normal screen and full-screen mode. present() drives the switch by the window count: zero
 * suspends screen_, anything else starts it if need be and draws. Line output first leaves
 * full-screen mode and then writes straight to the descriptor. Input passes through input_'s
 * decoder, and handle() acts on the event a wait or check returns before the decoder is asked for
 * a byte. The terminal guard is armed on construction and disarmed in close(); in between, its
 * restore sequence follows the screen's state.
 */
#include "platform/console/line_console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/paste_mode.h"
#include "platform/console/terminal_guard.h"
#include "platform/console/terminfo.h"

namespace platform {

namespace {

// Keys are read one at a time and not echoed, and only while the program
// waits for one; the rest of the time the terminal keeps the user's modes.
class KeyMode {
 public:
  explicit KeyMode(int fd) : fd_(fd) {
    active_ = tcgetattr(fd_, &saved_) == 0;
    if (!active_) return;
    struct termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With ICRNL off, Enter arrives as the carriage return (13) it sends, not turned into a line
    // feed (10).
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &raw);
  }
  ~KeyMode() {
    // When tcgetattr failed, saved_ was never filled in, so there is nothing to put back.
    if (active_) tcsetattr(fd_, TCSANOW, &saved_);
  }

 private:
  int fd_;
  bool active_ = false;
  struct termios saved_;
};

// Whether the terminal itself turns a line feed into CR LF; if not, we do.
bool needs_crlf(int fd) {
  struct termios modes;
  if (tcgetattr(fd, &modes) != 0) return true;
  // ONLCR counts only while OPOST is on, so if either flag is missing the CR must come from us.
  return !((modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR));
}

}  // namespace

std::unique_ptr<LineConsole> LineConsole::open(int in_fd, int out_fd,
                                               const ConsoleSettings& settings,
                                               std::string* error) {
  TerminfoEntry entry(out_fd);
  if (!entry.ok()) {
    *error = "the terminal type is not known";
    return nullptr;
  }
  if (terminfo::string_cap("cup").empty()) {
    *error = "the terminal cannot place the cursor";
    return nullptr;
  }
  std::unique_ptr<LineConsole> console(
      new LineConsole(in_fd, out_fd, settings, terminfo::backspace_byte(in_fd)));
  terminfo::add_keys(&console->input_.decoder());
  return console;
}

LineConsole::LineConsole(int in_fd, int out_fd, const ConsoleSettings& settings, uint8_t backspace)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      settings_(settings),
      charset_(TerminalCharset::from_locale()),
      input_(in_fd, backspace, std::chrono::milliseconds(settings.escape_delay_ms)),
      writer_(needs_crlf(out_fd), &charset_) {
  if (!charset_.utf8()) input_.decoder().set_eight_bit_input(charset_.input_bytes());
  terminal_guard::arm(out_fd_, "");
}

LineConsole::~LineConsole() { close(); }

void LineConsole::close() {
  if (closed_) return;
  closed_ = true;
  leave_full_screen();
  screen_.reset();
  terminal_guard::disarm();
}

void LineConsole::emit(std::string_view bytes) {
  while (!bytes.empty()) {
    // One write may take only part of the bytes: the loop goes on with the rest, retries after a
    // signal and gives up on other errors.
    ssize_t n = write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void LineConsole::present(const Screen& screen) {
  if (screen.window_count == 0) {
    leave_full_screen();
    return;
  }
  if (screen_ == nullptr && !screen_failed_) {
    std::string error;
    screen_ = TerminalScreen::start(in_fd_, out_fd_, settings_.color, &error);
    // A failed start is remembered, so later windows do not try again and stay undrawn.
    screen_failed_ = screen_ == nullptr;
  }
  if (screen_ == nullptr) return;
  // draw() ends a suspension, so comparing before and after turns paste mode on once per entry,
  // not with every draw.
  const bool was_full_screen = full_screen();
  screen_->draw(screen);
  if (!was_full_screen && full_screen()) screen_->send(kPasteModeOn);
  terminal_guard::set_restore_sequence(std::string(kPasteModeOff) + screen_->leave_sequence());
}

void LineConsole::leave_full_screen() {
  if (!full_screen()) return;
  screen_->send(kPasteModeOff);
  screen_->suspend();
  terminal_guard::set_restore_sequence("");
}

void LineConsole::write_line_output(std::string_view text) {
  // Only called with no window open: the lines belong on the normal screen.
  leave_full_screen();
  emit(writer_.convert(text));
}

void LineConsole::final_message(std::string_view text) {
  leave_full_screen();
  emit(writer_.convert(text));
  if (writer_.column() != 0) {
    emit(writer_.newline());
    writer_.at_line_start();
  }
}

void LineConsole::handle(TerminalInput::Event event) {
  if (event == TerminalInput::Event::kHangup) terminal_guard::hang_up();
  if (event == TerminalInput::Event::kResize && full_screen()) screen_->resized();
  // Keys typed while the too-small notice shows are dropped, since they would answer a screen the
  // user cannot see.
  if (full_screen() && screen_->too_small()) input_.decoder().discard_decoded();
}

TerminalInput::Event LineConsole::wait_for_key(int timeout_ms) {
  if (full_screen()) return input_.wait(timeout_ms);
  KeyMode mode(in_fd_);
  return input_.wait(timeout_ms);
}

bool LineConsole::byte_waiting() {
  if (!input_.decoder().byte_ready()) {
    if (full_screen()) {
      handle(input_.check());
    } else {
      KeyMode mode(in_fd_);
      handle(input_.check());
    }
  }
  return input_.decoder().byte_ready();
}

std::string LineConsole::take_paste() { return input_.decoder().pop_paste(); }

// A wait can end without a byte, as after a resize or when handle() discards the keys, so this
// loops until the decoder has one.
uint8_t LineConsole::read_byte() {
  while (!input_.decoder().byte_ready()) handle(wait_for_key(-1));
  return input_.decoder().pop_byte();
}

MouseState LineConsole::mouse_read() {
  // No mouse here; a program that polls anyway waits for a key.
  if (!input_.decoder().byte_ready()) handle(wait_for_key(-1));
  return {};
}

void LineConsole::sleep_ms(long ms) {
  terminal_guard::sleep_ms(ms, [this] {
    if (full_screen()) screen_->resized();
  });
}

void LineConsole::sound(int hundredths, int) {
  if (settings_.bell) {
    if (full_screen()) {
      screen_->bell();
    } else {
      emit("\a");
    }
  }
  // The pause is the same with the bell on or off: 18 hundredths give 180 ms.
  sleep_ms(hundredths * 10L);
}

void LineConsole::delay(int hundredths) { sleep_ms(hundredths * 10L); }

}  // namespace platform
