#ifndef PLATFORM_CONSOLE_PLAIN_CONSOLE_H_
#define PLATFORM_CONSOLE_PLAIN_CONSOLE_H_

#include "platform/console/console.h"
#include "platform/console/line_writer.h"

namespace platform {

// The console of a console program that runs without a terminal (in a login
// script, a pipe, cron): nothing is drawn; line output and the text written
// into windows go to the output as UTF-8, each window's text on lines of its
// own; a wait for a key returns at once (as if Enter were pressed), so the
// program never hangs for a key nobody can press. Tones keep their time but
// make no sound.
class PlainConsole : public Console {
 public:
  explicit PlainConsole(int out_fd) : out_fd_(out_fd) {}

  void present(const Screen&) override {}
  bool byte_waiting() override { return false; }
  uint8_t read_byte() override { return '\r'; }
  bool mouse_reset() override { return false; }
  MouseState mouse_read() override { return {}; }
  void mouse_move(int, int) override {}
  void sound(int hundredths, int hz) override;
  void delay(int hundredths) override;
  void write_line_output(std::string_view text) override;
  void window_text(int window_number, std::string_view text) override;
  void final_message(std::string_view text) override;
  bool waits_for_keys() const override { return false; }

 private:
  static constexpr int kLineOutput = -1;
  // Ends the current line when the text comes from elsewhere than the last.
  void switch_source(int source);
  void emit(std::string_view bytes);

  int out_fd_;
  LineWriter writer_{false};
  int source_ = kLineOutput;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_PLAIN_CONSOLE_H_
