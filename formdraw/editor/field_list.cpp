/*
 * Shows the placed fields as a searchable list and moves the form cursor to the one chosen. It
 * works on a sorted copy, so the table keeps its own order. The display lines, the search names
 * and the sorted fields run in parallel, which lets the menu's number, counted from 1, pick the
 * field.
 */
#include "formdraw/editor/field_list.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "formdraw/kit/menu.h"

namespace formdraw {

namespace {

constexpr int kListRow = 2;
constexpr int kListCol = 10;
constexpr int kListRows = 19;
constexpr int kListAttr = 0x17;
constexpr int kNumberWidth = 5;

// Row, then column order of form cells.
bool before(RowCol a, RowCol b) { return a.row != b.row ? a.row < b.row : a.col < b.col; }

RowCol first_cell(const Field& f) { return {f.row, f.col}; }

std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Right-aligns in five columns: 42 becomes three blanks and "42". The min keeps the unsigned
// subtraction from wrapping round when there are more digits than columns.
std::string number(int n) {
  const std::string digits = std::to_string(n);
  return std::string(kNumberWidth - std::min<size_t>(digits.size(), kNumberWidth), ' ') + digits;
}

std::vector<Field> fields_in_order(const LayoutModel& model) {
  std::vector<Field> fields = model.field.records();
  // The stable sort leaves fields that share a first cell in table order.
  std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) {
    return before(first_cell(a), first_cell(b));
  });
  return fields;
}

// A field as the list shows it, the name padded to `name_width`.
std::string field_list_item(const LayoutModel& model, const Field& field, int name_width) {
  const std::optional<TypeEntry> type = model.type_by_fieldtype(field.type);
  return " " + padded(field.name, name_width) + "  " + padded(type ? type->name : "", 7) +
         "  row " + number(field.row) + "  col " + number(field.col) + "  length " +
         number(field.length) + " ";
}

}  // namespace

void jump_to_field(FormView& view) {
  platform::Platform& p = view.platform();
  const std::vector<Field> fields = fields_in_order(view.model());
  if (fields.empty()) {
    p.beep();
    return;
  }
  // The longest name sets the column width, so that what follows the names lines up.
  size_t name_width = 0;
  for (const Field& f : fields) name_width = std::max(name_width, f.name.size());
  std::vector<std::string> items;
  std::vector<std::string> names;
  for (const Field& f : fields) {
    items.push_back(field_list_item(view.model(), f, static_cast<int>(name_width)));
    names.push_back(f.name);
  }
  // The bar starts on the first field at or after the cursor.
  const RowCol at = view.form_cursor();
  const auto next = std::find_if(fields.begin(), fields.end(),
                                 [&at](const Field& f) { return !before(first_cell(f), at); });
  // With fields on rows 2, 4 and 9 and the cursor at row 4, column 0, the search stops at index 1,
  // which is entry 2.
  const int initial = static_cast<int>(next - fields.begin()) + 1;
  const int chosen = search_menu(p, kListRow, kListCol, kListRows, kListAttr, kListAttr, items,
                                 names, kPlacedFieldsTitle, initial)
                         .value_or(0);
  if (chosen == 0) {
    // The form position is unchanged; the call puts the screen cursor back on it after the menu.
    view.move_form_cursor(at.row, at.col);
    return;
  }
  const Field& target = fields[chosen - 1];
  view.move_form_cursor(target.row, target.col);
}

}  // namespace formdraw
