// The text editor's keys on any text: the first input byte picks the size of
// the text area and where the text ends, the text follows, and the rest is
// the keys, in the BIOS stream (0 and a scan code for an extended key), find
// and go-to-line dialogs included. Nothing crashes or leaks; after every key
// the cursor is on the text and in view, and at the end Ctrl+Z until nothing
// is left gives back the text as it was given (and no change), then as many
// Ctrl+R the text as it was edited.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/interactive/key_press.h"
#include "platform/interactive/text_editor.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"

namespace {

using platform::KeyPress;
using platform::TextEditor;

void check_cursor(const TextEditor& editor, const platform::TextArea& area) {
  const platform::TextPos at = editor.cursor();
  if (at.line >= editor.lines().line_count()) std::abort();
  if (at.col > editor.lines().line(at.line).size()) std::abort();
  if (at.line < editor.top_line() || at.line >= editor.top_line() + area.rows) std::abort();
  if (at.col < editor.left_col() || at.col >= editor.left_col() + area.cols) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  // A small area (1 to 4 rows, 1 to 16 columns) or the editor's own.
  const platform::TextArea area =
      (data[0] & 1) != 0 ? platform::TextArea{1, 0, 1 + (data[0] >> 1) % 4, 1 + (data[0] >> 3) % 16}
                         : platform::TextArea{1, 0, 23, 80};
  const size_t text_size = std::min<size_t>(data[1], size - 2);
  const std::string text(reinterpret_cast<const char*>(data) + 2, text_size);
  const std::string_view keys(reinterpret_cast<const char*>(data) + 2 + text_size,
                              size - 2 - text_size);

  platform::ScriptedConsole console;
  platform::Platform p(console);
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  TextEditor editor(p, text, /*read_only=*/false, area);
  console.type(keys);
  try {
    while (console.input_left()) {
      const KeyPress key = platform::read_key_press(p);
      editor.handle_key(key);
      editor.draw();
      check_cursor(editor, area);
    }
  } catch (const platform::ScriptExhausted&) {
    // A dialog, or an extended key's scan code, wanted more keys.
  }
  const std::string edited = editor.lines().text();

  const KeyPress undo{false, platform::ctrl_letter('Z')};
  const KeyPress redo{false, platform::ctrl_letter('R')};
  // Each key makes at most one change, so there are no more steps than keys.
  size_t steps = 0;
  for (; steps <= keys.size() && editor.changed(); ++steps) editor.handle_key(undo);
  if (editor.changed() || editor.lines().text() != text) std::abort();
  check_cursor(editor, area);
  for (size_t i = 0; i < steps; ++i) editor.handle_key(redo);
  if (editor.lines().text() != edited) std::abort();
  check_cursor(editor, area);
  return 0;
}
