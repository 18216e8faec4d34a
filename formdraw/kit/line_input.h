#ifndef FORMDRAW_KIT_LINE_INPUT_H_
#define FORMDRAW_KIT_LINE_INPUT_H_

#include <optional>
#include <string>
#include <string_view>

#include "formdraw/kit/key.h"
#include "platform/platform.h"
#include "platform/scoped_window.h"

namespace formdraw {

// `lineinpstate`: the text being edited and the index of its character shown
// in the field's first column.
struct LineInpState {
  std::string text;
  int first = 0;
  bool operator==(const LineInpState&) const = default;
};

// The line editor's three tables. They are program state: the program owns
// one of these for its whole run and passes it to every input, because the
// insert mode the user last chose with Ins holds for every later input.
class LineInputTables {
 public:
  // Exactly one record while an input runs; every change replaces it.
  std::optional<LineInpState> lineinpstate;
  // Present: insert mode. Absent at program start (overwrite).
  bool lineinpinsmode = false;
  // Present once the first key of the current input has been handled;
  // removed when an input starts.
  bool lineinpflag = false;
};

// The one-line editor: window 81 without a title, one inner row `width`
// characters wide, the prompt on the left and the field after it, at (row,
// col) or moved by place_window when it would not fit. The first key decides
// about the initial text: a character replaces it, any other key starts
// editing it. The text may be longer than the field, which then scrolls.
//
// Keys: Left/Right and Ctrl+Left/Ctrl+Right (5 columns) move, Home and End go
// to the start and just behind the end, Ins toggles insert mode, Del and
// Backspace delete, Ctrl+Backspace empties the text, F8 brings back the
// initial text. Enter or F10 accepts, Esc cancels.

// The text entered and the key that ended the input (cr, esc or fkey(10)),
// and the editor's window, open while the LineEdit lives.
struct LineEdit {
  std::string text;
  Key end_key;
  platform::ScopedWindow window;
};

// Runs the editor; its window stays open with the result, whatever the end key.
LineEdit edit_line(platform::Platform& p, LineInputTables& tables, int row, int col, int width,
                   int screen_attr, int frame_attr, std::string_view prompt,
                   std::string_view initial);

// The text after Enter or F10, with the window removed; nothing after Esc,
// the window removed too.
std::optional<std::string> input_line(platform::Platform& p, LineInputTables& tables, int row,
                                      int col, int width, int screen_attr, int frame_attr,
                                      std::string_view prompt, std::string_view initial);

// As input_line, but after Enter or F10 the window stays on the screen; the
// caller removes it later (so several prompts can stay visible together).
std::optional<std::string> input_line_keep(platform::Platform& p, LineInputTables& tables, int row,
                                           int col, int width, int screen_attr, int frame_attr,
                                           std::string_view prompt, std::string_view initial);

// The character-editing rule at index i of the text: a character is inserted
// before i (insert) or replaces the character at i (overwrite), the text
// padded with blanks up to i when i lies beyond its end; del removes the
// character at i (nothing beyond the end). Nothing for any other key.
std::optional<std::string> edit_string(const Key& key, int i, std::string_view text, bool insert);

// Moves the input's cursor to window column n of a field that runs from
// column `prompt_length` to `width` - 1: past the field's end the text scrolls
// left so the cursor stays on its last column; before its start the text
// scrolls right by the distance moved, never before its first character.
// Needs the running input's lineinpstate.
void move_cursor_to(platform::Platform& p, LineInputTables& tables, int prompt_length, int width,
                    int n);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_LINE_INPUT_H_
