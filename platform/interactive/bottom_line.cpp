/*
 * Opens a one-row window over the bottom of the screen for a prompt, a yes/no question or a
 * notice. Each function builds a BottomLine first, draws into the window with coordinates that
 * start at 0, 0, and reads its keys while that object lives. On return the window goes and the
 * keeper puts the earlier window back.
 */
#include "platform/interactive/bottom_line.h"

#include <algorithm>

#include "platform/interactive/key_press.h"
#include "platform/interactive/service_window.h"
#include "platform/scoped_window.h"

namespace platform {

namespace {

class BottomLine {
 public:
  explicit BottomLine(Platform& p)
      : keep_(p),
        window_(p, {.number = kBottomLineWindow,
                    .screen_attr = kBottomLineAttr,
                    .row = p.screen_size().row - 1,
                    .height = 1,
                    .width = p.screen_size().col}),
        width_(p.screen_size().col) {}

  int width() const { return width_; }

 private:
  CurrentWindowKeeper keep_;  // restored after the window is gone
  ScopedWindow window_;
  int width_;
};

}  // namespace

bool ask_line(Platform& p, std::string_view prompt, std::string* answer) {
  BottomLine line(p);
  std::string text = *answer;
  bool offered = !text.empty();  // the first character typed replaces the offer
  // One column is held back for the cursor after the text. With 80 columns and a prompt of 20,
  // room is 59 and the field below is 60 wide. A prompt of 78 or more is cut to 78, which leaves
  // room for 1 character.
  const int prompt_len = std::min(static_cast<int>(prompt.size()), line.width() - 2);
  const int room = line.width() - prompt_len - 1;
  while (true) {
    // A text longer than the room shows its end, where the typing goes on.
    std::string_view shown = text;
    if (static_cast<int>(shown.size()) > room) shown = shown.substr(shown.size() - room);
    p.write_field(0, 0, prompt_len, prompt);
    p.write_field(0, prompt_len, room + 1, shown);
    p.set_cursor(0, prompt_len + static_cast<int>(shown.size()));
    KeyPress key = read_key_press(p, Platform::Pastes::kTake);
    if (key.is_char(kCharEnter)) {
      *answer = text;
      return true;
    }
    if (key.is_char(kCharEsc)) return false;
    if (key.is_char(kCharBackspace)) {
      if (!text.empty()) text.pop_back();
    } else if (key.paste) {
      if (offered) text.clear();
      text += pasted_line(p.pasted_text());
    } else if (key.printable()) {
      if (offered) text.clear();
      text.push_back(static_cast<char>(key.code));
    } else {
      continue;  // other keys leave the offer as it is
    }
    // A Backspace gets here too, so after it typing adds to the shortened offer instead of
    // replacing it.
    offered = false;
  }
}

bool ask_yes_no(Platform& p, std::string_view question) {
  BottomLine line(p);
  p.write_field(0, 0, line.width(), question);
  p.set_cursor(0, std::min(static_cast<int>(question.size()) + 1, line.width() - 1));
  KeyPress key = read_key_press(p);
  return key.is_char('Y') || key.is_char('y');
}

void show_notice(Platform& p, std::string_view text) {
  BottomLine line(p);
  p.write_field(0, 0, line.width(), text);
  p.set_cursor(0, std::min(static_cast<int>(text.size()), line.width() - 1));
  // Waits for the press, then pushes it back for the caller's next read.
  unread_key_press(p, read_key_press(p));
}

}  // namespace platform
