#ifndef FORMDRAW_MODEL_FIELD_SPACING_H_
#define FORMDRAW_MODEL_FIELD_SPACING_H_

#include "formdraw/model/layout_model.h"

namespace formdraw {

// What the load check says of a field that clashes with another, and the
// editor of a place it refuses; the other field's name follows.
inline constexpr const char* kFieldOverlapsMessage = "This field overlaps with ";

// The rule that keeps data fields apart, for the load check and the layout
// editor alike, so that the editor never makes a layout its own Load
// refuses: on one row, a field of `length` cells from `col` clashes with
// another when the two overlap or touch (a field needs one free cell
// between it and the next).
inline bool fields_clash(long col, long length, long other_col, long other_length) {
  return col <= other_col + other_length && col + length >= other_col;
}

// The first field in table order on `row` that a field of `length` cells
// from `col` would clash with; nullptr when none does. A field equal to
// `except` (the one being changed) is passed over.
const Field* clashing_field(const LayoutModel& model, int row, int col, int length,
                            const Field* except = nullptr);

}  // namespace formdraw

#endif  // FORMDRAW_MODEL_FIELD_SPACING_H_
