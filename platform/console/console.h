#ifndef PLATFORM_CONSOLE_CONSOLE_H_
#define PLATFORM_CONSOLE_CONSOLE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/screen.h"

namespace platform {

// The mouse as the driver of interrupt 0x33 reports it: buttons 1 left,
// 2 right, 4 middle; positions in the driver's pixels, 8 per character cell.
struct MouseState {
  int buttons = 0;
  int x = 0;
  int y = 0;
  bool operator==(const MouseState&) const = default;
};

// What a program's screen, keyboard, mouse and speaker are. The programs never
// see a back end: they talk to Platform, which talks to a Console.
class Console {
 public:
  virtual ~Console() = default;

  // Shows the composed screen. Called only when the program is about to wait
  // (for input or a delay) and something changed; back ends send only what
  // differs from what they showed last.
  virtual void present(const Screen& screen) = 0;

  // The keyboard as the PC BIOS gives it: a character, or 0 followed by the
  // scan code of an extended key.
  virtual bool byte_waiting() = 0;  // never blocks
  virtual uint8_t read_byte() = 0;  // blocks until a byte is there
  // A paste comes as the extended key kScanPaste (platform/input/bios_key.h);
  // this gives its text, the pastes in the order of their marks.
  virtual std::string take_paste() { return ""; }

  // The mouse driver. mouse_reset tells whether a mouse reports events;
  // mouse_read may wait a short while when nothing has changed, so that a
  // program polling the mouse does not spin.
  virtual bool mouse_reset() = 0;
  virtual MouseState mouse_read() = 0;
  virtual void mouse_move(int x, int y) = 0;

  // A tone of that many hundredths of a second, and a plain wait.
  virtual void sound(int hundredths, int hz) = 0;
  virtual void delay(int hundredths) = 0;

  // Text a console program writes while no window is open (code page 437).
  virtual void write_line_output(std::string_view text) = 0;

  // Every text written into a window, for back ends that do not draw windows.
  virtual void window_text(int /*window_number*/, std::string_view /*text*/) {}

  // A last message (an error report), shown after the screen is given back.
  virtual void final_message(std::string_view text) = 0;

  // False when a wait for a key returns at once (no terminal): a box then
  // leaves out the line that asks for a key.
  virtual bool waits_for_keys() const { return true; }
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_CONSOLE_H_
