#ifndef PLATFORM_TESTING_SCRIPTED_CONSOLE_H_
#define PLATFORM_TESTING_SCRIPTED_CONSOLE_H_

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace platform {

// Raised when a program waits for input that the test script does not hold:
// the test fails at once instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted();
};

// The console for tests: a virtual 25 x 80 screen of cells, a queue of input
// bytes and mouse states, and a record of every sound and delay (nothing
// really waits).
class ScriptedConsole : public Console {
 public:
  struct Event {
    enum Kind { kSound, kDelay } kind;
    int hundredths;
    int hz;  // 0 for a delay
    bool operator==(const Event&) const = default;
  };

  // Input. Bytes are BIOS bytes; key() queues an extended key (0, scan code).
  // Each character or extended key is one key press, and a key press arrives
  // only when the program waits for one, as when a person types; with type-ahead
  // set, every queued byte is waiting at once.
  void type(std::string_view bytes);
  void type_byte(uint8_t byte);
  void key(uint8_t scan_code);
  // Text pasted into the terminal (code page 437, '\n' between lines), as the
  // terminal back end gives it: one mark in the keyboard stream.
  void paste(std::string_view text);
  void set_type_ahead(bool on) { type_ahead_ = on; }
  // A mouse state the driver reports from the next poll on; keys and mouse
  // states are taken in the order they were queued.
  void mouse(int buttons, int x, int y);
  void set_mouse_present(bool present) { mouse_present_ = present; }
  bool input_left() const { return !queue_.empty(); }
  size_t input_count() const { return queue_.size(); }

  // Called when the program waits for input and the queue is empty; it may
  // queue more input (and look at the screen). Without one, or when it queues
  // nothing, ScriptExhausted is raised.
  void set_idle_handler(std::function<void(ScriptedConsole&)> handler) {
    idle_handler_ = std::move(handler);
  }

  // What the program showed last.
  const Screen& screen() const { return screen_; }
  std::string row_text(int row) const { return screen_.row_text(row); }
  // `length` characters of a row from a column.
  std::string text_at(int row, int col, int length) const;
  Cell cell(int row, int col) const { return screen_.at(row, col); }
  int present_count() const { return present_count_; }

  const std::vector<Event>& events() const { return events_; }
  const std::string& line_output() const { return line_output_; }
  const std::string& window_output() const { return window_output_; }
  const std::string& final_output() const { return final_output_; }
  MouseState mouse_position() const { return mouse_; }

  // Console
  void present(const Screen& screen) override;
  bool byte_waiting() override;
  uint8_t read_byte() override;
  std::string take_paste() override;
  bool mouse_reset() override;
  MouseState mouse_read() override;
  void mouse_move(int x, int y) override;
  void sound(int hundredths, int hz) override;
  void delay(int hundredths) override;
  void write_line_output(std::string_view text) override;
  void window_text(int window_number, std::string_view text) override;
  void final_message(std::string_view text) override;

 private:
  struct Input {
    bool is_mouse;
    uint8_t byte;
    MouseState mouse;
    long press;  // bytes of one key press share the number
  };
  bool arrived(const Input& input) const { return type_ahead_ || input.press <= arrived_; }
  void need_input();

  Screen screen_;
  int present_count_ = 0;
  std::deque<Input> queue_;
  std::deque<std::string> pastes_;
  bool mouse_present_ = false;
  bool type_ahead_ = false;
  long presses_ = 0;
  long arrived_ = 0;
  MouseState mouse_;
  std::function<void(ScriptedConsole&)> idle_handler_;
  std::vector<Event> events_;
  std::string line_output_;
  std::string window_output_;
  std::string final_output_;
};

}  // namespace platform

#endif  // PLATFORM_TESTING_SCRIPTED_CONSOLE_H_
