/*
 * Places, changes and removes data fields at the form cursor. Placing and changing both go through
 * a menu, then stretch_field, which holds the length in nothing but the form cursor and the
 * painted cells; the `field` table is written only after the user accepts. Until then, giving up
 * has nothing to undo in the model. The cursor's column on return from stretch_field is the
 * field's last cell, so both callers work out the length from it before anything else moves the
 * cursor.
 */
#include "formdraw/editor/field_definition.h"

#include <string>
#include <vector>

#include "formdraw/editor/field_catalogue.h"
#include "formdraw/editor/position_line.h"
#include "formdraw/kit/menu.h"
#include "formdraw/kit/read_key.h"
#include "formdraw/kit/status_line.h"
#include "formdraw/kit/window_numbers.h"
#include "formdraw/model/field_spacing.h"
#include "platform/scoped_window.h"

namespace formdraw {

namespace {

constexpr int kMenuAttr = 0x17;
constexpr int kFieldListFrameAttr = 0x0F;
constexpr char kFieldListTitle[] = " \xAE\xAE\xAE Select Field \xAF\xAF\xAF ";
constexpr int kFieldListInitial = 3;
constexpr int kLastMenuRow = 23;
constexpr char kTypeMenuTitle[] = "Select type";
constexpr int kTypeMenuInitial = 3;

constexpr int kErrorAttr = 0x17;
constexpr int kErrorFrameAttr = 0x42;
constexpr char kErrorTitle[] = "ERROR";
constexpr char kDuplicateName[] = "Field name already exist";

constexpr int kStatusAttr = 0x70;

// Waits for one key press; an extended key is taken whole (the 0 and its
// scan code), so that nothing of it is left for the editor to read as a
// typed character.
void wait_for_key_press(platform::Platform& p) {
  if (p.read_char() == 0) p.read_char();
}

using FieldSeq = platform::OrderedTable<Field>::Seq;
using TxtSeq = platform::OrderedTable<TxtField>::Seq;

}  // namespace

bool check_new_field_name(platform::Platform& p, const LayoutModel& model, std::string_view name) {
  if (!model.field_named(name)) return true;
  platform::ScopedWindow box(p, {.number = kDuplicateNameWindow,
                                 .screen_attr = kErrorAttr,
                                 .frame_attr = kErrorFrameAttr,
                                 .title = kErrorTitle,
                                 .row = 5,
                                 .col = 5,
                                 .height = 4,
                                 .width = 30});
  p.write_text(kDuplicateName);
  wait_for_key_press(p);
  return false;
}

std::optional<FieldType> select_field_type(platform::Platform& p, const LayoutModel& model,
                                           std::optional<FieldType> offered) {
  // The menu gives back a place in this list, and type_by_number takes it as a type's number, so
  // the order of the `types` table has to agree with the numbers stored in it.
  std::vector<std::string> names;
  model.types.for_each([&names](const TypeEntry& t) { names.push_back(t.name); });
  const platform::Position at = p.get_cursor();
  // The menu opens at the text cursor's place in the window, taken as a
  // screen position.
  int initial = kTypeMenuInitial;
  // An offered type that the table does not hold leaves the bar on the third entry, as if none had
  // been offered.
  if (offered) {
    if (std::optional<TypeEntry> entry = model.type_by_fieldtype(*offered)) initial = entry->number;
  }
  std::optional<int> choice =
      popup_menu(p, at.row, at.col, kMenuAttr, kMenuAttr, names, kTypeMenuTitle, initial);
  if (!choice || *choice == 0) return std::nullopt;
  std::optional<TypeEntry> type = model.type_by_number(*choice);
  if (!type) return std::nullopt;
  return type->type;
}

bool stretch_field(FormView& view, int start_col, Key key, const Field* changed) {
  platform::Platform& p = view.platform();
  const int row = view.form_cursor().row;
  // The column is read again on each pass because the moves below change it. A key with no meaning
  // here falls through to the next read.
  while (true) {
    const int col = view.form_cursor().col;
    if (key.is(KeyKind::cr)) return true;
    if (key.is(KeyKind::esc)) {
      view.paint_cells(row, start_col, col - start_col + 1, kFormAttr);
      return false;
    }
    // The length tried is the present one plus one: with the start at column 10 and the cursor on
    // 14 the field has 5 cells, and 14 + 2 - 10 asks about 6. On the form's last column Right does
    // nothing and does not beep.
    const bool refused =
        key.is(KeyKind::right) && col < kLastFormPosition &&
        clashing_field(view.model(), row, start_col, col + 2 - start_col, changed) != nullptr;
    if (refused) {
      p.beep();  // one more cell would touch the next field
    } else if (key.is(KeyKind::right) && col < kLastFormPosition) {
      // The cursor moves first, since that may scroll the view: paint_cells drops cells outside
      // it, so a cell just past the right edge would stay unpainted if it were painted before the
      // move.
      view.move_form_cursor(row, col + 1);
      view.paint_cells(row, col + 1, 1, kFieldAttr);
      refresh_position_line(p, view.model());
    } else if (key.is(KeyKind::left) && col > start_col) {
      // The cell to unpaint is the old last one, `col`, not the cell the cursor has moved to.
      view.move_form_cursor(row, col - 1);
      view.paint_cells(row, col, 1, kFormAttr);
      refresh_position_line(p, view.model());
    }
    key = read_key(p);
  }
}

bool define_field(FormView& view) {
  platform::Platform& p = view.platform();
  LayoutModel& model = view.model();
  const RowCol start = view.form_cursor();
  // Length 1 tests the cursor's cell alone; the cells to its right are tested one by one while
  // stretching.
  if (const Field* near = clashing_field(model, start.row, start.col, 1)) {
    // Load would refuse the field: the load check's words, until a key.
    p.beep();
    show_status_line(p, kStatusAttr, std::string(" ") + kFieldOverlapsMessage + near->name);
    wait_for_key_press(p);
    remove_status_line(p);
    return false;
  }
  const platform::Position at = p.get_cursor();
  std::optional<int> number =
      scroll_menu(p, at.row, at.col, kLastMenuRow - at.row, kMenuAttr, kFieldListFrameAttr,
                  field_catalogue_labels(), kFieldListTitle, kFieldListInitial);
  // Esc in the list becomes 0, which lies outside 1..25 and so yields no name.
  std::optional<std::string> name = field_catalogue_name(number.value_or(0));
  if (!name) return false;
  if (!check_new_field_name(p, model, *name)) return false;
  std::optional<FieldType> type = select_field_type(p, model);
  if (!type) return false;
  // The field begins with one cell, painted before the first key is read, so Enter at once keeps a
  // field of length 1.
  view.paint_cells(start.row, start.col, 1, kFieldAttr);
  // The keys of this mode, over the editor's until the field is kept or
  // given up.
  show_status_line(p, kStatusAttr, kStretchKeys);
  const bool kept = stretch_field(view, start.col, read_key(p));
  remove_status_line(p);
  if (!kept) return false;
  const int length = view.form_cursor().col - start.col + 1;
  // Row and column come from `start`, because the form cursor now stands on the field's last cell.
  model.field.append({*name, *type, start.row, start.col, length});
  return true;
}

bool change_field(FormView& view) {
  platform::Platform& p = view.platform();
  LayoutModel& model = view.model();
  const RowCol at = view.form_cursor();
  std::optional<Field> found;
  FieldSeq found_seq = 0;
  model.field.scan_rows(at.row, at.row, [&](const Field& f, FieldSeq seq) {
    // The end is exclusive: a field at column 10 with length 5 covers 10 to 14, and a cursor on 15
    // misses it. Returning false below ends the scan at the first hit.
    if (at.col < f.col || at.col >= f.col + f.length) return true;
    found = f;
    found_seq = seq;
    return false;
  });
  if (!found) return false;
  std::optional<FieldType> type = select_field_type(p, model, found->type);
  if (!type) return false;
  // stretch_field takes the cursor's column as the field's end, so the cursor has to be on the
  // last cell before the first key is handled.
  view.move_form_cursor(found->row, found->col + found->length - 1);
  show_status_line(p, kStatusAttr, kStretchKeys);
  // Passing the field itself keeps its own stored record from counting as a neighbour that blocks
  // the stretch.
  const bool kept = stretch_field(view, found->col, read_key(p), &*found);
  remove_status_line(p);
  if (!kept) {
    view.move_form_cursor(at.row, at.col);
    return false;
  }
  const int length = view.form_cursor().col - found->col + 1;
  view.paint_cells(found->row, found->col, found->length, kFormAttr);
  // The record is replaced, not edited. `found` is a copy, so its name and position can still be
  // read after the erase.
  model.field.erase(found_seq);
  model.field.append({found->name, *type, found->row, found->col, length});
  return true;
}

bool delete_at_cursor(FormView& view) {
  LayoutModel& model = view.model();
  const RowCol at = view.form_cursor();
  bool removed = false;
  // The visitor returns true even after a hit, so overlapping fields under the cursor all go in
  // one call. It erases the record being visited, which scan_rows has to permit.
  model.field.scan_rows(at.row, at.row, [&](const Field& f, FieldSeq seq) {
    if (at.col < f.col || at.col >= f.col + f.length) return true;
    view.paint_cells(f.row, f.col, f.length, kFormAttr);
    view.draw_text(f.row, f.col, f.length, "");
    model.field.erase(seq);
    removed = true;
    return true;
  });
  model.txtfield.scan_rows(at.row, at.row, [&](const TxtField& t, TxtSeq seq) {
    if (at.col < t.col || at.col >= t.col + t.length) return true;
    model.txtfield.erase(seq);
    view.draw_text(t.row, t.col, t.length, "");
    removed = true;
    return true;
  });
  return removed;
}

}  // namespace formdraw
