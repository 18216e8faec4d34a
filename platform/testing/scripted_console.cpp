/*
 * Stands in for a real console in tests: input comes from a queue filled beforehand, and output is
 * recorded for inspection. Each queued entry carries a press number, and blocking reads and mouse
 * polls raise arrived_ to the number of the entry in front, which is how scripted input reaches
 * the program in order.
 */
#include "platform/testing/scripted_console.h"

#include <algorithm>

#include "platform/input/bios_key.h"

namespace platform {

ScriptExhausted::ScriptExhausted()
    : std::runtime_error("the program waits for input that the test script does not hold") {}

void ScriptedConsole::type(std::string_view bytes) {
  for (char c : bytes) type_byte(static_cast<uint8_t>(c));
}

void ScriptedConsole::type_byte(uint8_t byte) { queue_.push_back({false, byte, {}, ++presses_}); }

// A zero byte and the scan code share one press number, so both halves arrive together.
void ScriptedConsole::key(uint8_t scan_code) {
  ++presses_;
  queue_.push_back({false, 0, {}, presses_});
  queue_.push_back({false, scan_code, {}, presses_});
}

// The queue holds only the key; the text waits in its own queue until take_paste fetches it,
// oldest first.
void ScriptedConsole::paste(std::string_view text) {
  key(kScanPaste);
  pastes_.emplace_back(text);
}

std::string ScriptedConsole::take_paste() {
  if (pastes_.empty()) return "";
  std::string text = std::move(pastes_.front());
  pastes_.pop_front();
  return text;
}

void ScriptedConsole::mouse(int buttons, int x, int y) {
  queue_.push_back({true, 0, {buttons, x, y}, ++presses_});
}

std::string ScriptedConsole::text_at(int row, int col, int length) const {
  return screen_.row_text(row).substr(col, length);
}

void ScriptedConsole::present(const Screen& screen) {
  screen_ = screen;
  ++present_count_;
}

void ScriptedConsole::need_input() {
  if (!queue_.empty()) return;
  // The handler may queue more input. If it does not, the exception ends a wait that would never
  // finish; on return the queue has a front entry.
  if (idle_handler_) idle_handler_(*this);
  if (queue_.empty()) throw ScriptExhausted();
}

bool ScriptedConsole::byte_waiting() {
  // A mouse state in front hides the bytes behind it until it is taken.
  return !queue_.empty() && !queue_.front().is_mouse && arrived(queue_.front());
}

uint8_t ScriptedConsole::read_byte() {
  need_input();
  // Mouse states ahead of the next byte would be seen by polls the program
  // skipped by reading the keyboard directly; they take effect now.
  while (queue_.front().is_mouse) {
    mouse_ = queue_.front().mouse;
    queue_.pop_front();
    need_input();
  }
  // The program waits: the next key press arrives.
  arrived_ = std::max(arrived_, queue_.front().press);
  uint8_t byte = queue_.front().byte;
  queue_.pop_front();
  return byte;
}

bool ScriptedConsole::mouse_reset() { return mouse_present_; }

MouseState ScriptedConsole::mouse_read() {
  if (!mouse_present_) return {};
  need_input();
  // A poll is a wait: the next queued input arrives.
  arrived_ = std::max(arrived_, queue_.front().press);
  // A key in front stays queued for the keyboard, and the poll repeats the last mouse state.
  if (queue_.front().is_mouse) {
    mouse_ = queue_.front().mouse;
    queue_.pop_front();
  }
  return mouse_;
}

void ScriptedConsole::mouse_move(int x, int y) {
  mouse_.x = x;
  mouse_.y = y;
}

void ScriptedConsole::sound(int hundredths, int hz) {
  // Sounds and delays are only logged, so tests do not wait for them.
  events_.push_back({Event::kSound, hundredths, hz});
}

void ScriptedConsole::delay(int hundredths) { events_.push_back({Event::kDelay, hundredths, 0}); }

void ScriptedConsole::write_line_output(std::string_view text) { line_output_.append(text); }

void ScriptedConsole::window_text(int, std::string_view text) { window_output_.append(text); }

void ScriptedConsole::final_message(std::string_view text) { final_output_.append(text); }

}  // namespace platform
