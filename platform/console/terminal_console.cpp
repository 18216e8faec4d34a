#include "platform/console/terminal_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/console/paste_mode.h"
#include "platform/console/terminal_guard.h"
#include "platform/console/terminfo.h"

namespace platform {

namespace {

// Any-motion tracking in the SGR encoding, and its end.
constexpr std::string_view kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l";
// How often a pointer resting on a screen edge moves the driver's pointer.
constexpr int kEdgeRepeatMs = 100;

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(int in_fd, int out_fd,
                                                       const ConsoleSettings& settings,
                                                       std::string* error) {
  terminal_guard::arm(out_fd, "");  // the shell's modes, saved before we change them
  std::unique_ptr<TerminalScreen> screen =
      TerminalScreen::start(in_fd, out_fd, settings.color, error);
  if (screen == nullptr) {
    terminal_guard::disarm();
    return nullptr;
  }
  bool mouse = settings.mouse && terminfo::has_mouse();
  return std::unique_ptr<TerminalConsole>(
      new TerminalConsole(std::move(screen), in_fd, out_fd, settings, mouse));
}

TerminalConsole::TerminalConsole(std::unique_ptr<TerminalScreen> screen, int in_fd, int out_fd,
                                 const ConsoleSettings& settings, bool mouse)
    : screen_(std::move(screen)),
      out_fd_(out_fd),
      settings_(settings),
      charset_(screen_->charset()),
      mouse_(mouse),
      input_(in_fd, terminfo::backspace_byte(in_fd),
             std::chrono::milliseconds(settings.escape_delay_ms)) {
  terminfo::add_keys(&input_.decoder());
  const char* term = std::getenv("TERM");
  input_.decoder().set_ss3_arrows_are_ctrl(term != nullptr &&
                                           std::string_view(term).starts_with("putty"));
  if (!screen_->charset().utf8()) {
    input_.decoder().set_eight_bit_input(screen_->charset().input_bytes());
  }
  screen_->resume();
  std::string leave = std::string(kPasteModeOff) + screen_->leave_sequence();
  screen_->send(kPasteModeOn);
  if (mouse_) {
    screen_->send(kMouseOn);
    leave = std::string(kMouseOff) + leave;
  }
  terminal_guard::set_restore_sequence(leave);
}

TerminalConsole::~TerminalConsole() { close(); }

void TerminalConsole::close() {
  if (closed_) return;
  closed_ = true;
  if (mouse_) screen_->send(kMouseOff);
  screen_->send(kPasteModeOff);
  screen_.reset();  // ends full-screen mode and gives the shell's modes back
  terminal_guard::disarm();
  if (!after_.empty()) write_all(out_fd_, after_);
}

void TerminalConsole::present(const Screen& screen) {
  screen_->draw(screen);
  discard_input_while_too_small();
}

void TerminalConsole::handle(TerminalInput::Event event) {
  if (terminal_guard::end_signal_pending()) terminal_guard::finish_end_signal();
  switch (event) {
    case TerminalInput::Event::kResize:
      screen_->resized();
      break;
    case TerminalInput::Event::kHangup:
      terminal_guard::hang_up();
    case TerminalInput::Event::kInput:
    case TerminalInput::Event::kTimeout:
      break;
  }
  discard_input_while_too_small();
}

// Keys pressed while the notice asks for a larger terminal are not meant for
// a screen the user cannot see.
void TerminalConsole::discard_input_while_too_small() {
  if (!screen_->too_small()) return;
  input_.decoder().discard_decoded();
}

bool TerminalConsole::byte_waiting() {
  if (!input_.decoder().byte_ready()) handle(input_.check());
  polling_ = !input_.decoder().byte_ready();
  return !polling_;
}

std::string TerminalConsole::take_paste() { return input_.decoder().pop_paste(); }

uint8_t TerminalConsole::read_byte() {
  while (!input_.decoder().byte_ready()) handle(input_.wait(-1));
  polling_ = false;
  return input_.decoder().pop_byte();
}

bool TerminalConsole::mouse_reset() {
  driver_.reset();
  return mouse_;
}

MouseState TerminalConsole::mouse_read() {
  KeyDecoder& d = input_.decoder();
  // read_key polls the mouse after each look at the keyboard that found
  // nothing. The first such poll answers at once (a rule may act on the state
  // the call started from); after that, with nothing new, the poll waits for
  // the terminal for as long as it takes. Only a pointer resting on an edge
  // repeats without input.
  const bool polling = polling_;
  polling_ = false;
  const bool again = polling && last_read_polled_ && !moved_;
  if (again && !d.mouse_ready() && !d.byte_ready()) {
    if (driver_.at_edge()) {
      TerminalInput::Event event = input_.wait(kEdgeRepeatMs);
      if (event == TerminalInput::Event::kTimeout) driver_.push_to_edge();
      handle(event);
    } else {
      handle(input_.wait(-1));
    }
  } else {
    handle(input_.check());
  }
  last_read_polled_ = polling;
  moved_ = false;
  // One report per read, so a press and its release are both seen.
  if (d.mouse_ready()) driver_.report(d.pop_mouse());
  return driver_.state();
}

void TerminalConsole::mouse_move(int x, int y) {
  driver_.move(x, y);
  moved_ = true;
}

void TerminalConsole::sleep_ms(long ms) {
  terminal_guard::sleep_ms(ms, [this] {
    if (terminal_guard::end_signal_pending()) terminal_guard::finish_end_signal();
    screen_->resized();
  });
}

void TerminalConsole::sound(int hundredths, int /*hz*/) {
  if (settings_.bell) screen_->bell();
  sleep_ms(hundredths * 10L);
}

void TerminalConsole::delay(int hundredths) { sleep_ms(hundredths * 10L); }

void TerminalConsole::write_line_output(std::string_view text) {
  after_ += charset_.text(text, true);
}

void TerminalConsole::final_message(std::string_view text) {
  after_ += charset_.text(text, true);
  if (!after_.empty() && after_.back() != '\n') after_ += '\n';
}

}  // namespace platform
