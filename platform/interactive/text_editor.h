#ifndef PLATFORM_INTERACTIVE_TEXT_EDITOR_H_
#define PLATFORM_INTERACTIVE_TEXT_EDITOR_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/interactive/edit_history.h"
#include "platform/interactive/key_press.h"
#include "platform/interactive/text_lines.h"
#include "platform/platform.h"

namespace platform {

// The part of the current window's interior where a text is shown.
struct TextArea {
  int top = 0;
  int left = 0;
  int rows = 1;
  int cols = 1;
};

// What edit_text and view_text share: a text with a cursor, the part of it
// in view, and what the keys do to them. Read-only, it knows only the moving
// and finding keys. Long lines scroll sideways; every byte shows as its
// code-page-437 glyph, control codes included.
class TextEditor {
 public:
  TextEditor(Platform& p, std::string_view text, bool read_only, TextArea area);

  // Puts the cursor on the character at a character offset of the text (line
  // ends count as one); an offset past the end puts it at the end.
  void move_to_offset(size_t offset);

  // Acts on one key press or paste (inserted as text); false when the key
  // means nothing here (F1, F10 and Esc are the caller's).
  bool handle_key(const KeyPress& key);

  // Shows the lines in view and puts the cursor on its cell; the area's
  // window must be the current one.
  void draw();

  const TextLines& lines() const { return text_; }
  TextPos cursor() const { return cursor_; }
  size_t top_line() const { return top_; }
  size_t left_col() const { return left_; }
  bool insert_mode() const { return insert_; }
  bool changed() const { return history_.changed(); }

 private:
  bool handle_move(const KeyPress& key);
  bool handle_edit(const KeyPress& key);
  void move_to(TextPos at);
  void move_vertically(size_t line);
  void page(bool down);
  TextPos word_right(TextPos at) const;
  TextPos word_left(TextPos at) const;
  void change(TextPos at, size_t remove_count, std::string_view insert);
  void type(std::string_view chars);
  void paste(std::string_view pasted);
  void delete_line();
  void ask_find();
  void find_from(TextPos from);
  void go_to_line();
  void scroll_into_view();

  Platform& p_;
  TextLines text_;
  EditHistory history_;
  const bool read_only_;
  const TextArea area_;
  TextPos cursor_;
  size_t goal_col_ = 0;  // the column Up and Down aim for
  size_t top_ = 0;       // first line and column in view
  size_t left_ = 0;
  bool insert_ = true;
  std::string find_text_;
};

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_TEXT_EDITOR_H_
