#ifndef FORMDRAW_EDITOR_FIELD_LIST_H_
#define FORMDRAW_EDITOR_FIELD_LIST_H_

#include "formdraw/editor/form_view.h"

namespace formdraw {

inline constexpr char kPlacedFieldsTitle[] = "Placed fields";

// F2: a pop-up list of the placed fields in row, then column order, each
// with its name, type, row, column and length in columns, the first at or
// after the cursor under the bar. Typing a name's first letters moves the
// bar, Enter moves the form cursor to the chosen field's first cell
// (scrolling the view), Esc leaves the cursor where it was. With no field
// placed it only beeps.
void jump_to_field(FormView& view);

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_FIELD_LIST_H_
