#ifndef PLATFORM_CONSOLE_LINE_CONSOLE_H_
#define PLATFORM_CONSOLE_LINE_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/console_settings.h"
#include "platform/console/line_writer.h"
#include "platform/console/terminal_input.h"
#include "platform/console/terminal_screen.h"

namespace platform {

// The console of a console program (mailcheck, boxclear) on a terminal. Its
// lines go to the terminal at the cursor, on the normal screen, as UTF-8; while
// a window is open the composed screen takes the full screen, and when the
// last window is gone the normal screen comes back and the lines go on where
// they were. Nothing is cleared on the way.
class LineConsole : public Console {
 public:
  // nullptr, with the reason in *error, when the terminal type is unknown or
  // cannot place the cursor (the caller then writes plain text instead).
  static std::unique_ptr<LineConsole> open(int in_fd, int out_fd, const ConsoleSettings& settings,
                                           std::string* error);
  ~LineConsole() override;
  void close();

  void present(const Screen& screen) override;
  bool byte_waiting() override;
  uint8_t read_byte() override;
  std::string take_paste() override;
  bool mouse_reset() override { return false; }
  MouseState mouse_read() override;
  void mouse_move(int, int) override {}
  void sound(int hundredths, int hz) override;
  void delay(int hundredths) override;
  void write_line_output(std::string_view text) override;
  void final_message(std::string_view text) override;

 private:
  LineConsole(int in_fd, int out_fd, const ConsoleSettings& settings, uint8_t backspace);
  bool full_screen() const { return screen_ != nullptr && !screen_->suspended(); }
  void leave_full_screen();
  void emit(std::string_view bytes);
  void handle(TerminalInput::Event event);
  TerminalInput::Event wait_for_key(int timeout_ms);
  void sleep_ms(long ms);

  int in_fd_;
  int out_fd_;
  ConsoleSettings settings_;
  TerminalCharset charset_;
  TerminalInput input_;
  std::unique_ptr<TerminalScreen> screen_;  // made when the first window shows
  bool screen_failed_ = false;
  LineWriter writer_;
  bool closed_ = false;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_LINE_CONSOLE_H_
