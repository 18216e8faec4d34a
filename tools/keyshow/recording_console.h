#ifndef TOOLS_KEYSHOW_RECORDING_CONSOLE_H_
#define TOOLS_KEYSHOW_RECORDING_CONSOLE_H_

#include <string>
#include <vector>

#include "platform/console/console.h"

namespace keyshow {

// Passes everything on to another console and keeps the keyboard bytes read
// through it, so keyshow can show what read_char gave for a key.
class RecordingConsole : public platform::Console {
 public:
  explicit RecordingConsole(platform::Console& inner) : inner_(inner) {}

  // The bytes read since the last call.
  std::vector<int> take_bytes();

  void present(const platform::Screen& screen) override { inner_.present(screen); }
  bool byte_waiting() override { return inner_.byte_waiting(); }
  uint8_t read_byte() override;
  std::string take_paste() override { return inner_.take_paste(); }
  bool mouse_reset() override { return inner_.mouse_reset(); }
  platform::MouseState mouse_read() override { return inner_.mouse_read(); }
  void mouse_move(int x, int y) override { inner_.mouse_move(x, y); }
  void sound(int hundredths, int hz) override { inner_.sound(hundredths, hz); }
  void delay(int hundredths) override { inner_.delay(hundredths); }
  void write_line_output(std::string_view text) override { inner_.write_line_output(text); }
  void window_text(int number, std::string_view text) override { inner_.window_text(number, text); }
  void final_message(std::string_view text) override { inner_.final_message(text); }

 private:
  platform::Console& inner_;
  std::vector<int> bytes_;
};

}  // namespace keyshow

#endif  // TOOLS_KEYSHOW_RECORDING_CONSOLE_H_
