/*
 * Runs a full-screen editor in its own window: a title row, the text area and a status row, with
 * the key-help line below when it is on. TextEditor holds the text and handles most keys, while
 * the loop here takes F10, Esc and F1 first and passes on the rest. Both ways out set *edited and
 * *result before returning. While the loop runs, a registered callback can hand out the changed
 * text.
 */
#include "platform/interactive/edit_text.h"

#include <algorithm>

#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "platform/interactive/bottom_line.h"
#include "platform/interactive/key_help_line.h"
#include "platform/interactive/key_press.h"
#include "platform/interactive/service_window.h"
#include "platform/interactive/text_editor.h"
#include "platform/interactive/view_text.h"
#include "platform/scoped_window.h"
#include "platform/text/strings.h"

namespace platform {

namespace {

constexpr int kTextAttr = 0x17;
constexpr int kBarAttr = 0x70;
constexpr int kMessageAttr = 0x4F;
constexpr char kEditorKeys[] =
    "F10:Accept Esc:Quit ^F:Find F3:Next ^G:Line ^Y:Del line ^Z:Undo ^R:Redo";
constexpr char kEditorKeysWithHelp[] =
    "F1:Help F10:Accept Esc:Quit ^F:Find F3:Next ^G:Line ^Y:Del line ^Z:Undo ^R:Redo";

// A file that cannot be read gives a notice on the bottom line instead of the help window.
void show_help_file(Platform& p, std::string_view name) {
  Result<std::string> text = read_file_text(name);
  if (!text) {
    show_notice(p, concat(concat("Help file ", name), " cannot be read"));
    return;
  }
  CurrentWindowKeeper keep(p);
  ScopedWindow window(p, {.number = kEditorHelpWindow,
                          .screen_attr = kTextAttr,
                          .frame_attr = kTextAttr,
                          .title = " Help ",
                          .row = 2,
                          .col = 4,
                          .height = 20,
                          .width = 72});
  view_text(p, *text);
}

// The top line: the header and the file name, then the message highlighted so
// the reason the editor opened is seen at once. A message that does not fit
// after the name covers the name's end.
void draw_title(Platform& p, int width, std::string_view header, std::string_view file_name,
                std::string_view message) {
  std::string title = concat(" ", header);
  if (!file_name.empty()) title = concat(concat(title, "  "), file_name);
  p.write_field(0, 0, width, title);
  if (message.empty()) return;
  std::string shown = concat(concat(" ", message), " ");
  int length = std::min(static_cast<int>(shown.size()), width);
  // Two columns after the title, or further left if the message would run off the edge. At width
  // 80 with a message of 11, a title of 20 puts it at column 22, and a title of 75 at 69.
  int col = std::min(static_cast<int>(title.size()) + 2, width - length);
  p.write_field(0, col, length, shown);
  p.set_field_attr(0, col, length, kMessageAttr);
}

void draw_status(Platform& p, int row, int width, const TextEditor& editor) {
  // The cursor counts lines and columns from 0, the status row from 1.
  const TextPos at = editor.cursor();
  std::string status = " Line " + std::to_string(at.line + 1) + "/" +
                       std::to_string(editor.lines().line_count()) + "  Col " +
                       std::to_string(at.col + 1) + "  " +
                       (editor.insert_mode() ? "Insert" : "Overwrite");
  if (editor.changed()) status += "  Changed";
  p.write_field(row, 0, width, status);
}

}  // namespace

bool edit_text(Platform& p, std::string_view text, std::string* edited, std::string_view header,
               std::string_view file_name, std::string_view message, size_t start_offset,
               std::string_view help_name, int* result, std::string_view disk_name) {
  CurrentWindowKeeper keep(p);
  CursorKeeper cursor(p);
  KeyHelpLine help(p, help_name.empty() ? kEditorKeys : kEditorKeysWithHelp);
  const Position screen = p.screen_size();
  // The help line keeps the bottom row for itself: a screen of 25 rows leaves 24 for this window.
  const int rows = screen.row - (help.shown() ? 1 : 0);
  const int width = screen.col;
  ScopedWindow window(
      p, {.number = kEditorWindow, .screen_attr = kTextAttr, .height = rows, .width = width});
  // The bars are coloured before draw_title, which would otherwise lose its message highlight to
  // them.
  p.set_field_attr(0, 0, width, kBarAttr);
  p.set_field_attr(rows - 1, 0, width, kBarAttr);
  draw_title(p, width, header, file_name, message);

  // The title and status rows are left out: of 24 rows the text gets 22, starting at row 1.
  TextEditor editor(p, text, /*read_only=*/false, {1, 0, rows - 2, width});
  editor.move_to_offset(start_offset);
  // Declared after the editor, so it is destroyed before it; the callback holds the editor by
  // reference. The name is copied into the callback.
  ScopedEditedText registered(
      p, [&editor, name = std::string(disk_name)]() -> std::optional<EditedText> {
        if (name.empty() || !editor.changed()) return std::nullopt;
        return EditedText{name, editor.lines().text()};
      });
  while (true) {
    // Waiting keys are handled before the screen is redrawn, so a burst of typing costs one
    // redraw.
    if (!p.key_waiting()) {
      draw_status(p, rows - 1, width, editor);
      editor.draw();
    }
    KeyPress key = read_key_press(p, Platform::Pastes::kTake);
    if (key.is_scan(kScanF10)) {
      *edited = editor.lines().text();
      *result = 0;
      return true;
    }
    if (key.is_char(kCharEsc)) {
      // Any answer but Y or y goes back to editing with the changes intact.
      if (editor.changed() && !ask_yes_no(p, kLeaveQuestion)) continue;
      *edited = std::string(text);
      *result = 1;
      return false;
    }
    // F1 is used up here even when there is no help file, so the editor does not get it.
    if (key.is_scan(kScanF1)) {
      if (!help_name.empty()) show_help_file(p, help_name);
      continue;
    }
    editor.handle_key(key);
  }
}

}  // namespace platform
