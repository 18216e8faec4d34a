#ifndef FORMDRAW_EDITOR_FIELD_DEFINITION_H_
#define FORMDRAW_EDITOR_FIELD_DEFINITION_H_

#include <optional>
#include <string_view>

#include "formdraw/editor/form_view.h"
#include "formdraw/kit/key.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"

namespace formdraw {

// Placing and removing data fields in the layout editor (F4 and F3).

// The status line while a field is stretched ("\x1B\x1A" are the arrows,
// "\x11\xD9" the Enter key's glyph, as the paste box's status line shows them).
inline constexpr char kStretchKeys[] =
    " FIELD: \x1B\x1A = Length, Enter (\x11\xD9) = Keep, Esc = Cancel.";

// F4: the user picks a catalogue name, then a type, then stretches the field
// to the right from the cursor with the arrows, the status line showing the
// keys for that. A cursor in or next to a field (field_spacing.h) beeps and
// shows "This field overlaps with NAME" on the status line until the next
// key, before the list opens. True with one `field` record appended; false,
// with nothing stored, when the place is refused, the user gives up (Esc in
// the list, the type menu or while stretching) or the name is already
// placed.
bool define_field(FormView& view);

// F3: removes every data field and then every text whose cells include the
// cursor's cell, and blanks their cells. False when nothing lay there.
bool delete_at_cursor(FormView& view);

// True when no `field` record has that name (exact comparison). Otherwise
// shows the "ERROR" window until a key is pressed, and fails.
bool check_new_field_name(platform::Platform& p, const LayoutModel& model, std::string_view name);

// The type menu, built from the `types` table, its bar on `offered` (on the
// third entry without one); nothing after Esc.
std::optional<FieldType> select_field_type(platform::Platform& p, const LayoutModel& model,
                                           std::optional<FieldType> offered = std::nullopt);

// The key loop that sets a new field's length, from its start column on the
// cursor's row, beginning with the key already read: Right grows it by one
// cell (a cell that would make it touch or overlap another field beeps
// instead), Left shrinks it (never below one), Enter accepts (true), and Esc
// gives up (false) with its cells shown unpainted again. The field's end is
// the form cursor's column when the loop ends. `changed`, a field placed
// already (the one F6 changes), is no other field to keep apart from.
bool stretch_field(FormView& view, int start_col, Key key, const Field* changed = nullptr);

// F6: changes the field under the cursor in place: the type menu with its
// type offered, then the stretch from its length, the cursor on its last
// cell; the field may not come to touch another one. Its first cell stays.
// True with the field changed; false, with the field as it was, when no
// field lies under the cursor or the user gives up (Esc).
bool change_field(FormView& view);

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_FIELD_DEFINITION_H_
