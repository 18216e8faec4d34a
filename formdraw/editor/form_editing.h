#ifndef FORMDRAW_EDITOR_FORM_EDITING_H_
#define FORMDRAW_EDITOR_FORM_EDITING_H_

#include <cstdint>
#include <string_view>

#include "formdraw/editor/form_view.h"
#include "formdraw/kit/key.h"

namespace formdraw {

// What the layout editor's keys do to the form at the cursor. Each change
// goes into the layout model through its table operations; the window shows
// at once only what the key changed, and the key loop's repaint does the rest.

// The cursor and paging keys (arrows, Ctrl+arrows, Home, End, Ctrl+Home,
// Ctrl+End, PgUp, PgDn, Ctrl+PgUp, Enter). False for any other key, and for a
// move that is refused because the cursor is already at the form's edge
// (Left at column 0, Up at row 0).
bool move_cursor_key(FormView& view, const Key& key);

// Types c at the cursor into the text there (or just before the cursor),
// inserting or overwriting as the mode is, or as a new piece of text; then
// the cursor moves one column right. Refused (false, nothing changed) when
// a character of the piece would come to lie beyond the form's last column.
bool type_char(FormView& view, uint8_t c);

// A paste: its characters typed at the cursor as type_char types them, in
// the current mode, a tab as a blank; each further line of it starts at the
// paste's first column, one row further down. A character that would lie
// beyond the form's last column is refused with the rest of its line, and a
// beep.
void paste_text(FormView& view, std::string_view text);

// Del: removes the character under the cursor; false when no text is there.
bool delete_char(FormView& view);

// Backspace: removes the character left of the cursor and moves left. With no
// text there it is a Left key.
void backspace_char(FormView& view);

// Ins: switches between insert and overwrite mode and shows the mode word.
void toggle_insert_mode(FormView& view);

// F7: removes the cursor's line; the lines below move up.
void delete_line(FormView& view);

// F8: inserts an empty line at the cursor; the cursor's line and those below
// move down. Refused (false) when something lies on the form's last row.
bool insert_line(FormView& view);

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_FORM_EDITING_H_
