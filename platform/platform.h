#ifndef PLATFORM_PLATFORM_H_
#define PLATFORM_PLATFORM_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/screen/screen.h"
#include "platform/screen/window_stack.h"

namespace platform {

// Registers of a software interrupt call.
struct Registers {
  int ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
};

struct Position {
  int row = 0;
  int col = 0;
  bool operator==(const Position&) const = default;
};

// The text of a text editor open now, for a program's last words.
struct EditedText {
  std::string file_name;  // the file it came from, as named on disk
  std::string text;       // as it stands, "\n" line ends
};

// The services every program is written against: numbered text windows over
// the screen, the keyboard and mouse, the speaker. One per program, made in
// main and passed down; it owns the window stack and the keyboard's pushed-back
// characters, and talks to the console it was given.
class Platform {
 public:
  explicit Platform(Console& console, std::vector<std::string> args = {});
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Console& console() { return console_; }
  WindowStack& windows() { return windows_; }

  // Program arguments (without the program name) and the command line.
  const std::vector<std::string>& args() const { return args_; }
  std::string command_line() const;

  // ---- Windows. Sizes include the frame; positions given to the output
  // operations are interior positions of the current window.
  // The window is named by its fields, e.g.
  //   open_window({.number = 5, .screen_attr = 0x70, .row = 8, .col = 10, .height = 10, .width =
  //   60})
  // (a frame attribute of 0 means none). It becomes current; kWindowOffScreen
  // when it does not lie wholly on the screen.
  void open_window(const WindowParams& params, bool keep_contents = false);
  void remove_window();
  // Both make the newest window of that number the current one
  // (kNoSuchWindow when none is open). select_window also brings it to the
  // front, over the windows opened after it; switch_window leaves the
  // stacking order as it is, so output may go to a window that lies under
  // others and shows only where they do not cover it.
  void select_window(int number);
  void switch_window(int number);
  int current_window() const;  // 0 when no window is open
  WindowParams window_params() const;
  Position screen_size() const { return {kScreenRows, kScreenCols}; }
  void clear_window();
  void scroll_window(int rows, int cols);
  void set_text_attr(int attr);
  void set_window_attr(int attr);
  void unframe_window();
  void reframe_window();

  void set_cursor(int row, int col);
  Position get_cursor() const;
  void show_cursor(bool on);
  bool cursor_shown() const { return cursor_visible_; }
  void set_cursor_shape(int start_line, int end_line);
  // The platform's own key-help line under its chooser, viewer and editor.
  void key_help_line(bool on) { key_help_line_ = on; }
  bool key_help_line_on() const { return key_help_line_; }

  // Text output to the current window; with no window open (console
  // programs) it goes to the console's line output.
  void write_text(std::string_view text);
  void write_char(char c);
  void write_int(int value);
  void new_line();
  void write_window_text(std::string_view text);
  void write_field(int row, int col, int length, std::string_view text);
  void set_field_attr(int row, int col, int length, int attr);

  // ---- Keyboard: characters, and for an extended key 0 then its scan code.
  // Text pasted into the terminal is no key: read_char drops a paste whole,
  // unless asked to take pastes, when a paste gives kPasted and its text
  // (code page 437, '\n' between lines, tabs kept) is in pasted_text().
  enum class Pastes { kDrop, kTake };
  static constexpr int kPasted = 256;
  int read_char(Pastes pastes = Pastes::kDrop);
  const std::string& pasted_text() const { return pasted_; }
  // True while a key, or a paste, waits.
  bool key_waiting();
  // The character pushed last is read first.
  void unread_char(uint8_t c);
  void select_input_keyboard() {}
  // False without a terminal, where a wait for a key returns at once: no
  // text then asks for a key.
  bool waits_for_keys() const { return console_.waits_for_keys(); }

  // ---- Speaker and time, in hundredths of a second.
  void sound(int hundredths, int hz);
  void beep() { sound(50, 1000); }
  void delay(int hundredths);

  // ---- Software interrupts: 0x33 is the mouse driver (functions 0, 3, 4).
  void call_interrupt(int number, Registers* regs);

  // ---- The text editor open now (ScopedEditedText registers it): its
  // text when it has changes, nothing otherwise or when none is open.
  using EditedTextSource = std::function<std::optional<EditedText>()>;
  std::optional<EditedText> edited_text() const {
    return edited_text_ ? edited_text_() : std::nullopt;
  }
  EditedTextSource exchange_edited_text(EditedTextSource source) {
    std::swap(source, edited_text_);
    return source;
  }

  // The screen as the window stack makes it now, cursor included.
  const Screen& screen();
  // Shows the screen on the console if anything changed.
  void flush();

 private:
  Window& current() { return windows_.current(); }
  const Window& current() const { return windows_.current(); }

  Console& console_;
  std::vector<std::string> args_;
  WindowStack windows_;
  Screen screen_;
  bool presented_once_ = false;
  bool cursor_visible_ = true;
  int cursor_start_ = 6;
  int cursor_end_ = 7;
  bool key_help_line_ = true;
  std::vector<uint8_t> unread_;  // a stack: back is read first
  std::string pasted_;
  EditedTextSource edited_text_;
};

// Registers an open editor's text on the Platform while it lives (the one
// registered before comes back after it).
class ScopedEditedText {
 public:
  ScopedEditedText(Platform& p, Platform::EditedTextSource source)
      : p_(p), before_(p.exchange_edited_text(std::move(source))) {}
  ~ScopedEditedText() { p_.exchange_edited_text(std::move(before_)); }
  ScopedEditedText(const ScopedEditedText&) = delete;
  ScopedEditedText& operator=(const ScopedEditedText&) = delete;

 private:
  Platform& p_;
  Platform::EditedTextSource before_;
};

}  // namespace platform

#endif  // PLATFORM_PLATFORM_H_
