/*
 * Scans one row's fields for the first in table order that overlaps or touches a proposed span.
 */
#include "formdraw/model/field_spacing.h"

namespace formdraw {

const Field* clashing_field(const LayoutModel& model, int row, int col, int length,
                            const Field* except) {
  const Field* other = nullptr;
  model.field.for_each_in_rows(row, row, [&](const Field& f) {
    // Compared by value, so an exact duplicate of `except` is skipped too.
    if (except != nullptr && f == *except) return;
    if (other == nullptr && fields_clash(col, length, f.col, f.length)) other = &f;
  });
  return other;
}

}  // namespace formdraw
