/*
 * Selects, copies, moves and erases rectangles of a form. A selection is just an anchor cell plus
 * the view's cursor, worked out afresh whenever it is needed, while the rectangle last painted is
 * remembered so that its look can be undone. Free text travels through the clipboard cell by cell
 * and is rebuilt into pieces row by row; fields travel whole, and only by a cut. The clipboard
 * belongs to the caller, and a paste checks everything before it changes the model.
 */
#include "formdraw/editor/block_edit.h"

#include <algorithm>
#include <utility>

#include "formdraw/editor/form_editing.h"
#include "formdraw/files/layout_check.h"
#include "formdraw/kit/status_line.h"
#include "formdraw/model/field_spacing.h"

namespace formdraw {

namespace {

using TxtSeq = platform::OrderedTable<TxtField>::Seq;
using FieldSeq = platform::OrderedTable<Field>::Seq;
using Cells = std::vector<std::optional<char>>;

constexpr int kNoteAttr = 0x70;

// The plain movement key of a Shift+movement key.
std::optional<KeyKind> plain_of(KeyKind kind) {
  switch (kind) {
    case KeyKind::shiftup:
      return KeyKind::up;
    case KeyKind::shiftdown:
      return KeyKind::down;
    case KeyKind::shiftleft:
      return KeyKind::left;
    case KeyKind::shiftright:
      return KeyKind::right;
    case KeyKind::shifthome:
      return KeyKind::home;
    case KeyKind::shiftend:
      return KeyKind::end;
    case KeyKind::shiftpgup:
      return KeyKind::pgup;
    case KeyKind::shiftpgdn:
      return KeyKind::pgdn;
    default:
      return std::nullopt;
  }
}

// The free text of the cells col1 .. col1 + width - 1 of a row.
Cells text_cells(const LayoutModel& model, int row, int col1, int width) {
  Cells cells(width);
  model.txtfield.for_each_in_rows(row, row, [&](const TxtField& t) {
    for (int k = 0; k < static_cast<int>(t.text.size()); ++k) {
      const int c = t.col + k - col1;
      if (c >= 0 && c < width) cells[c] = t.text[k];
    }
  });
  return cells;
}

// Makes `cells` the free text of a row from col1 on: the pieces reaching
// into those cells, or touching them, are taken apart and their characters
// and the new ones stored again as pieces of the runs of cells that hold a
// character. Cells that change are blanked on the screen; the key loop's
// repaint draws the new text.
void replace_row_text(FormView& view, int row, int col1, const Cells& cells) {
  LayoutModel& model = view.model();
  const int width = static_cast<int>(cells.size());
  int from = col1;
  int to = col1 + width - 1;
  std::vector<TxtField> taken;
  model.txtfield.scan_rows(row, row, [&](const TxtField& t, TxtSeq seq) {
    const int end = t.col + static_cast<int>(t.text.size()) - 1;
    // One column of margin on each side also takes pieces that merely touch the range, so new text
    // joins its neighbours in one piece. With col1 6 and width 3, a piece ending at column 5 or
    // starting at column 9 is taken.
    if (end < col1 - 1 || t.col > col1 + width) return true;
    from = std::min(from, t.col);
    to = std::max(to, end);
    taken.push_back(t);
    model.txtfield.erase(seq);
    return true;
  });
  Cells line(to - from + 1);
  for (const TxtField& t : taken) {
    for (size_t k = 0; k < t.text.size(); ++k) line[t.col - from + k] = t.text[k];
  }
  // Empty cells overwrite too, which is how old characters vanish. Take "AB" at columns 4 and 5,
  // and cells {none, X, none} from column 6: the line covers columns 4 to 8 and is stored again as
  // "AB" at 4 and "X" at 7.
  std::copy(cells.begin(), cells.end(), line.begin() + (col1 - from));
  view.draw_text(row, from, to - from + 1, "");
  for (int k = 0; k < static_cast<int>(line.size());) {
    if (!line[k]) {
      ++k;
      continue;
    }
    std::string text;
    const int start = k;
    while (k < static_cast<int>(line.size()) && line[k]) text += *line[k++];
    const int length = static_cast<int>(text.size());
    model.txtfield.append({row, from + start, length, std::move(text)});
  }
}

// The first cell alone decides, so a field is never split. For columns 10 to 20, a field of length
// 5 at column 19 belongs to the rectangle whole, while one at column 8 does not, although it
// reaches in.
bool first_cell_inside(const Field& f, const FormRect& r) {
  return r.row1 <= f.row && f.row <= r.row2 && r.col1 <= f.col && f.col <= r.col2;
}

// The fields whose first cell lies in the rectangle, from its top-left cell.
std::vector<Field> fields_in(const LayoutModel& model, const FormRect& r) {
  std::vector<Field> found;
  model.field.for_each_in_rows(r.row1, r.row2, [&](const Field& f) {
    if (!first_cell_inside(f, r)) return;
    Field moved = f;
    // Made relative so that paste can add the cursor: a field at row 6, column 12 in a rectangle
    // from row 5, column 10 becomes (1, 2), and pasted at (20, 3) lands at (21, 5).
    moved.row -= r.row1;
    moved.col -= r.col1;
    found.push_back(std::move(moved));
  });
  return found;
}

// Removes the free text and the fields of the rectangle.
void empty_rect(FormView& view, const FormRect& r) {
  LayoutModel& model = view.model();
  model.field.scan_rows(r.row1, r.row2, [&](const Field& f, FieldSeq seq) {
    if (!first_cell_inside(f, r)) return true;
    view.paint_cells(f.row, f.col, f.length, kFormAttr);
    model.field.erase(seq);
    return true;
  });
  const Cells blank(r.width());
  for (int row = r.row1; row <= r.row2; ++row) replace_row_text(view, row, r.col1, blank);
}

// Why a field cannot be placed where it is: the load check's message.
std::optional<std::string> field_clash(const LayoutModel& model, const Field& field) {
  // A cut has taken its fields out of the model, so their own names do not stand in the way here
  // unless a field of the same name was added since.
  if (model.field_named(field.name)) return kFieldnameDefinedMessage;
  if (const Field* other = clashing_field(model, field.row, field.col, field.length)) {
    return kFieldOverlapsMessage + other->name;
  }
  return std::nullopt;
}

// Sets the attribute of the rectangle's cells in view.
void paint_rows(FormView& view, const FormRect& r, int attr) {
  const RowCol o = view.origin();
  const int first = std::max(r.row1, o.row);
  const int last = std::min(r.row2, o.row + view.size().rows);
  for (int row = first; row <= last; ++row) view.paint_cells(row, r.col1, r.width(), attr);
}

}  // namespace

FormRect EditorBlocks::selection(const FormView& view) const {
  const RowCol at = view.form_cursor();
  const RowCol a = anchor_.value_or(at);
  // Taking the smaller and larger of each coordinate lets the cursor move any way from the anchor:
  // anchor (5, 10) and cursor (3, 12) give rows 3 to 5, columns 10 to 12.
  return {std::min(a.row, at.row), std::min(a.col, at.col), std::max(a.row, at.row),
          std::max(a.col, at.col)};
}

bool EditorBlocks::extend(FormView& view, const Key& key) {
  const std::optional<KeyKind> plain = plain_of(key.kind);
  if (!plain) return false;
  // Must come before the move, or the cell the cursor started from would be left out of the
  // selection.
  if (!anchor_) anchor_ = view.form_cursor();
  move_cursor_key(view, Key::plain(*plain));
  return true;
}

void EditorBlocks::clear(FormView& view) {
  // With the anchor gone, show finds no current rectangle and restores the cells painted before.
  anchor_.reset();
  show(view);
}

void EditorBlocks::show(FormView& view) {
  const std::optional<FormRect> now =
      anchor_ ? std::optional<FormRect>(selection(view)) : std::nullopt;
  // The old rectangle is restored before the new one is painted; the other way round, the cells
  // they share would lose their highlight.
  if (shown_ && shown_ != now) {
    paint_rows(view, *shown_, kFormAttr);
    view.repaint_area(shown_->row1, shown_->row2, shown_->col1, shown_->col2);
  }
  shown_ = now;
  if (now) paint_rows(view, *now, kSelectionAttr);
}

bool EditorBlocks::copy(FormView& view) {
  const FormRect r = selection(view);
  // The whole clipboard is replaced, so fields still waiting from an earlier cut are dropped.
  clipboard_ = BlockClipboard{r.height(), r.width(), {}, {}};
  for (int row = r.row1; row <= r.row2; ++row) {
    clipboard_.cells.push_back(text_cells(view.model(), row, r.col1, r.width()));
  }
  return !fields_in(view.model(), r).empty();
}

void EditorBlocks::cut(FormView& view) {
  copy(view);
  const FormRect r = selection(view);
  // Gathered after copy, which empties the field list, and before empty_rect, which removes these
  // fields from the model.
  clipboard_.fields = fields_in(view.model(), r);
  empty_rect(view, r);
}

void EditorBlocks::erase(FormView& view) { empty_rect(view, selection(view)); }

std::optional<std::string> EditorBlocks::paste(FormView& view) {
  LayoutModel& model = view.model();
  // An empty message is a refusal without an explanation; success is the nullopt at the end.
  if (clipboard_.height == 0) return std::string();
  const RowCol at = view.form_cursor();
  if (at.row + clipboard_.height - 1 > kLastFormPosition ||
      at.col + clipboard_.width - 1 > kLastFormPosition) {
    return std::string();
  }
  // The checks work on copies, so a refused paste leaves the clipboard's fields in place, still
  // relative, for another try elsewhere.
  std::vector<Field> placed = clipboard_.fields;
  for (Field& f : placed) {
    f.row += at.row;
    f.col += at.col;
    if (f.col + f.length - 1 > kLastFormPosition) return std::string();
    if (std::optional<std::string> clash = field_clash(model, f)) return clash;
  }
  for (int k = 0; k < clipboard_.height; ++k) {
    replace_row_text(view, at.row + k, at.col, clipboard_.cells[k]);
  }
  for (Field& f : placed) model.field.append(std::move(f));
  // From now on the clipboard pastes text alone. If the fields stayed, the next paste would be
  // refused, because field_clash would find their names in the model.
  clipboard_.fields.clear();
  return std::nullopt;
}

void EditorBlocks::note(platform::Platform& p, std::string_view text) {
  // Takes down a note still showing, so that one end_note is enough however many notes followed
  // each other.
  end_note(p);
  show_status_line(p, kNoteAttr, text);
  noting_ = true;
}

void EditorBlocks::end_note(platform::Platform& p) {
  // Without a note this does nothing, so a status line put up by someone else is not removed.
  if (!noting_) return;
  noting_ = false;
  remove_status_line(p);
}

}  // namespace formdraw
