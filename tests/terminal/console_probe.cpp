// A small program for the terminal tests of the consoles: it draws what a
// test needs to see and shows what the keyboard and mouse give.
//   console_probe glyphs   all 256 characters, attribute samples, key bytes
//   console_probe typing   a window that takes typed characters
//   console_probe mouse    the mouse driver's state after every poll
//   console_probe line     a console program: lines, a message box, lines
#include <unistd.h>

#include <string>

#include "platform/base/error.h"
#include "platform/platform.h"
#include "platform/program_main.h"

namespace {

using platform::Platform;

std::string all_bytes(int from, int count) {
  std::string s;
  for (int b = from; b < from + count; ++b) s.push_back(static_cast<char>(b));
  return s;
}

// Shows the bytes of each key on row 22; q ends, f fails, e raises an error,
// b beeps.
bool key_loop(Platform& p) {
  std::string last;
  for (;;) {
    int c = p.read_char();
    std::string text = std::to_string(c);
    if (c == 0) text += " " + std::to_string(p.read_char());
    p.write_field(22, 0, 78, "key " + text);
    if (c == 'q') return true;
    if (c == 'f') return false;
    if (c == 'e') throw platform::platform_error(platform::kNoSuchWindow);
    if (c == 'b') {
      p.beep();
      p.write_field(23, 0, 20, "beeped");
    }
  }
}

bool glyphs(Platform& p) {
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  for (int row = 0; row < 8; ++row) p.write_field(row, 0, 32, all_bytes(row * 32, 32));
  const int attrs[] = {0x17, 0x70, 0x0F, 0x4E, 0x8F, 0x71, 0x07, 0x30};
  for (int i = 0; i < 8; ++i) {
    p.write_field(10, i * 4, 3, "Aa" + std::to_string(i));
    p.set_field_attr(10, i * 4, 3, attrs[i]);
  }
  p.write_field(24, 0, 20, "pid " + std::to_string(getpid()));
  p.open_window({.number = 2,
                 .screen_attr = 0x17,
                 .frame_attr = 0x17,
                 .title = "Probe",
                 .row = 12,
                 .col = 40,
                 .height = 6,
                 .width = 30});
  p.write_text("framed window");
  p.switch_window(11);
  p.show_cursor(false);
  return key_loop(p);
}

bool typing(Platform& p) {
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  p.open_window({.number = 1,
                 .screen_attr = 0x42,
                 .frame_attr = 0x17,
                 .title = "Typing",
                 .row = 2,
                 .col = 2,
                 .height = 10,
                 .width = 60});
  for (;;) {
    int c = p.read_char();
    if (c == 27) return true;
    if (c == 0) {
      p.read_char();
      continue;
    }
    p.write_char(static_cast<char>(c));
  }
}

bool mouse(Platform& p) {
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  platform::Registers r;
  r.ax = 0;
  p.call_interrupt(0x33, &r);
  p.write_field(0, 0, 40, r.ax == -1 ? "mouse: yes" : "mouse: no");
  for (;;) {
    if (p.key_waiting()) {
      int c = p.read_char();
      if (c == 'q') return true;
      if (c == 'm') {
        platform::Registers move;
        move.ax = 4;
        move.cx = 8;
        move.dx = 16;
        p.call_interrupt(0x33, &move);
      }
    }
    platform::Registers state;
    state.ax = 3;
    p.call_interrupt(0x33, &state);
    p.write_field(1, 0, 40,
                  "state " + std::to_string(state.bx) + " " + std::to_string(state.cx) + " " +
                      std::to_string(state.dx));
  }
}

bool line(Platform& p) {
  p.write_text("\n\n Checking mail...");
  p.open_window(
      {.number = 66, .screen_attr = 0x70, .row = 11, .col = 30, .height = 1, .width = 32});
  p.write_text("   Press any key   ");
  p.open_window({.number = 67,
                 .screen_attr = 0x20,
                 .frame_attr = 4,
                 .row = 6,
                 .col = 30,
                 .height = 5,
                 .width = 32});
  p.write_window_text(
      "\n Mailbox \xAE"
      "empty\xAF!");
  p.show_cursor(false);
  p.read_char();
  p.show_cursor(true);
  p.remove_window();
  p.remove_window();
  p.write_text("   No mail!\tend");
  p.sound(5, 1000);
  p.new_line();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "glyphs";
  if (mode == "line") return platform::run_console_program("console_probe", {}, line);
  auto sequence = mode == "typing" ? typing : mode == "mouse" ? mouse : glyphs;
  return platform::run_full_screen_program("console_probe", {}, sequence);
}
