#ifndef PLATFORM_CONSOLE_TERMINAL_CONSOLE_H_
#define PLATFORM_CONSOLE_TERMINAL_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/console_settings.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/terminal_input.h"
#include "platform/console/terminal_screen.h"

namespace platform {

// The console of a full-screen program on a real terminal: the screen drawn
// from the terminal's terminfo entry, the keyboard and the xterm mouse read
// through our own decoder. The
// terminal is given back by close(), by the destructor, and (through the
// terminal guard) when a signal ends the program.
class TerminalConsole : public Console {
 public:
  // Takes the terminal; nullptr with the reason in *error when it cannot.
  static std::unique_ptr<TerminalConsole> open(int in_fd, int out_fd,
                                               const ConsoleSettings& settings, std::string* error);
  ~TerminalConsole() override;

  // Gives the terminal back, then shows what was written while no window was
  // open and the final message. Further calls do nothing.
  void close();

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
  void final_message(std::string_view text) override;

 private:
  TerminalConsole(std::unique_ptr<TerminalScreen> screen, int in_fd, int out_fd,
                  const ConsoleSettings& settings, bool mouse);
  // Handles what an input wait brought; false when it was nothing.
  void handle(TerminalInput::Event event);
  void discard_input_while_too_small();
  void sleep_ms(long ms);

  std::unique_ptr<TerminalScreen> screen_;
  int out_fd_;
  ConsoleSettings settings_;
  TerminalCharset charset_;
  bool mouse_ = false;
  TerminalInput input_;
  MouseDriver driver_;
  bool polling_ = false;           // the keyboard was just found empty
  bool last_read_polled_ = false;  // the mouse read before was a poll
  bool moved_ = false;             // the program set the pointer since the last read
  std::string after_;              // text for the normal screen once we are done
  bool closed_ = false;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_TERMINAL_CONSOLE_H_
