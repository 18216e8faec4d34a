/*
 * Passes a program's window, output, keyboard and mouse calls on to the window stack and the
 * console. Window output changes the windows first; flush composes them into one screen and
 * presents it when the stack is marked dirty. Reading a key with none waiting, sounding, pausing
 * and reading the mouse flush first, so the user sees the output by then. Cursor visibility and
 * shape are kept here and not in a window, so changing them marks the stack dirty explicitly.
 */
#include "platform/platform.h"

#include "platform/base/error.h"
#include "platform/input/bios_key.h"

namespace platform {

Platform::Platform(Console& console, std::vector<std::string> args)
    : console_(console), args_(std::move(args)) {}

std::string Platform::command_line() const {
  std::string line;
  for (const auto& arg : args_) {
    if (!line.empty()) line.push_back(' ');
    line += arg;
  }
  return line;
}

void Platform::open_window(const WindowParams& params, bool keep_contents) {
  windows_.open(params, keep_contents);
}

void Platform::remove_window() { windows_.remove(); }

void Platform::select_window(int number) { windows_.select(number); }

void Platform::switch_window(int number) { windows_.switch_to(number); }

int Platform::current_window() const {
  const Window* w = windows_.current_or_null();
  return w == nullptr ? 0 : w->number();
}

WindowParams Platform::window_params() const { return current().params(); }

void Platform::clear_window() { current().clear(); }

void Platform::scroll_window(int rows, int cols) { current().scroll(rows, cols); }

void Platform::set_text_attr(int attr) { current().set_text_attr(attr); }

void Platform::set_window_attr(int attr) { current().set_window_attr(attr); }

void Platform::unframe_window() { current().unframe(); }

void Platform::reframe_window() { current().reframe(); }

void Platform::set_cursor(int row, int col) { current().set_cursor(row, col); }

Position Platform::get_cursor() const {
  const Window& w = current();
  return {w.cursor_row(), w.cursor_col()};
}

void Platform::show_cursor(bool on) {
  cursor_visible_ = on;
  windows_.mark_dirty();
}

void Platform::set_cursor_shape(int start_line, int end_line) {
  cursor_start_ = start_line;
  cursor_end_ = end_line;
  windows_.mark_dirty();
}

void Platform::write_text(std::string_view text) {
  Window* w = windows_.current_or_null();
  if (w == nullptr) {
    console_.write_line_output(text);
    return;
  }
  w->write(text);
  console_.window_text(w->number(), text);
}

void Platform::write_char(char c) { write_text(std::string_view(&c, 1)); }

void Platform::write_int(int value) { write_text(std::to_string(value)); }

void Platform::new_line() { write_text("\n"); }

void Platform::write_window_text(std::string_view text) { write_text(text); }

void Platform::write_field(int row, int col, int length, std::string_view text) {
  Window& w = current();
  w.write_field(row, col, length, text);
  // A negative length becomes 0 first; as substr's unsigned count it would turn huge and let the
  // whole text through.
  console_.window_text(w.number(), text.substr(0, std::max(0, length)));
}

void Platform::set_field_attr(int row, int col, int length, int attr) {
  current().set_field_attr(row, col, length, attr);
}

int Platform::read_char(Pastes pastes) {
  if (!unread_.empty()) {
    uint8_t c = unread_.back();
    unread_.pop_back();
    return c;
  }
  while (true) {
    // While input is waiting the screen is not redrawn, so a burst of keys costs one redraw at its
    // end.
    if (!console_.byte_waiting()) flush();
    const uint8_t c = console_.read_byte();
    if (c != 0) return c;
    // An extended key: its scan code is read next, unless it is a paste's mark.
    const uint8_t scan = console_.read_byte();
    if (scan != kScanPaste) {
      // The caller gets 0 now and the scan code, from unread_, on the next call.
      unread_.push_back(scan);
      return 0;
    }
    // The text is taken from the console even when the paste is dropped, so pasted_ changes in
    // both cases.
    pasted_ = console_.take_paste();
    if (pastes == Pastes::kTake) return kPasted;
  }
}

bool Platform::key_waiting() { return !unread_.empty() || console_.byte_waiting(); }

// To put back an extended key, push its scan code first and then 0, so that the 0 is read first.
void Platform::unread_char(uint8_t c) { unread_.push_back(c); }

void Platform::sound(int hundredths, int hz) {
  flush();
  console_.sound(hundredths, hz);
}

void Platform::delay(int hundredths) {
  flush();
  console_.delay(hundredths);
}

void Platform::call_interrupt(int number, Registers* regs) {
  if (number != 0x33) return;  // only the mouse driver is there
  switch (regs->ax) {
    case 0:
      regs->ax = console_.mouse_reset() ? -1 : 0;
      regs->bx = regs->ax == -1 ? 2 : 0;
      break;
    case 3: {
      // A program that only polls the mouse never waits for a key, so this is where its output
      // gets shown.
      flush();
      MouseState m = console_.mouse_read();
      regs->bx = m.buttons;
      regs->cx = m.x;
      regs->dx = m.y;
      break;
    }
    case 4:
      console_.mouse_move(regs->cx, regs->dx);
      break;
    default:
      break;
  }
}

// Composes into screen_ and returns a reference to it, so the next call overwrites the result. The
// cursor is turned from interior to screen position: inner_top 5 and cursor_row 2 give row 7.
const Screen& Platform::screen() {
  windows_.compose(&screen_);
  const Window* w = windows_.current_or_null();
  if (w != nullptr) {
    screen_.cursor_row = w->inner_top() + w->cursor_row();
    screen_.cursor_col = w->inner_left() + w->cursor_col();
  }
  screen_.cursor_visible = cursor_visible_ && w != nullptr;
  screen_.cursor_start = cursor_start_;
  screen_.cursor_end = cursor_end_;
  return screen_;
}

// presented_once_ makes the first call present the screen even if nothing has been marked dirty.
void Platform::flush() {
  if (presented_once_ && !windows_.dirty()) return;
  console_.present(screen());
  windows_.clear_dirty();
  presented_once_ = true;
}

}  // namespace platform
