/*
 * Applies the editor's keys to the form: cursor moves, typing, deleting and whole-line changes.
 * Cursor moves end in move_form_cursor, which clamps to the form and scrolls. Character edits look
 * up a text piece on the cursor's row, erase its record and store a changed one, while data fields
 * are touched only by the line operations. Pasting is repeated type_char, so it follows the same
 * mode and limits. Insert mode is on when the `insmode` table holds a record.
 */
#include "formdraw/editor/form_editing.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "formdraw/editor/position_line.h"

namespace formdraw {

namespace {

using TxtSeq = platform::OrderedTable<TxtField>::Seq;
using FieldSeq = platform::OrderedTable<Field>::Seq;

// Holds a copy of the record, so the text can still be used after the original has been erased
// through `seq`.
struct FoundText {
  TxtField text;
  TxtSeq seq;
};

// The first text of the row, in table order, that the test accepts.
template <typename Accepts>
std::optional<FoundText> first_text_in_row(LayoutModel& model, int row, Accepts&& accepts) {
  std::optional<FoundText> found;
  model.txtfield.scan_rows(row, row, [&](const TxtField& t, TxtSeq seq) {
    if (!accepts(t)) return true;
    found = FoundText{t, seq};
    return false;
  });
  return found;
}

// A position outside the text changes nothing, as can happen when a record's length is greater
// than its text.
std::string without_char_at(std::string text, int pos) {
  if (pos >= 0 && pos < static_cast<int>(text.size())) text.erase(pos, 1);
  return text;
}

// Del and Backspace: the piece loses one character and keeps its start; the
// cell after its new end is blanked. A piece left empty is gone.
void shorten_text(FormView& view, const FoundText& found, int pos) {
  const TxtField& t = found.text;
  std::string text = without_char_at(t.text, pos);
  const int length = static_cast<int>(text.size());
  // With "abcd" at column 10 and position 1, the text becomes "acd", column 13 is blanked here,
  // and columns 10 to 12 are drawn again below.
  view.draw_text(t.row, t.col + length, 1, " ");
  view.model().txtfield.erase(found.seq);
  if (text.empty()) return;
  view.model().txtfield.append({t.row, t.col, length, text});
  view.draw_text(t.row, t.col, length, text);
}

// Clears the window after a line moved; the key loop's repaint redraws it.
void clear_view(FormView& view) {
  platform::Platform& p = view.platform();
  const platform::Position cursor = p.get_cursor();
  p.clear_window();
  p.set_cursor(cursor.row, cursor.col);
}

// Erases from inside the scan and returns true each time, so every record on the row goes.
template <typename T>
void remove_row(platform::OrderedTable<T>& table, int row) {
  table.scan_rows(row, row, [&table](const T&, typename platform::OrderedTable<T>::Seq seq) {
    table.erase(seq);
    return true;
  });
}

template <typename T>
bool any_in_rows(const platform::OrderedTable<T>& table, int first_row) {
  bool any = false;
  // The range is open at the bottom, so a record lying below the form's last row counts too.
  table.for_each_in_rows(first_row, INT_MAX, [&any](const T&) { any = true; });
  return any;
}

}  // namespace

bool move_cursor_key(FormView& view, const Key& key) {
  const RowCol at = view.form_cursor();
  const RowCol o = view.origin();
  const WindowSize s = view.size();
  RowCol to;
  switch (key.kind) {
    case KeyKind::cr:
      // Enter goes to the first column the view shows, which is not column 0 once the view has
      // scrolled right.
      to = {at.row + 1, o.col};
      break;
    case KeyKind::ctrlpgup:
      to = {0, 0};
      break;
    case KeyKind::ctrlhome:
      to = o;
      break;
    case KeyKind::home:
      to = {at.row, o.col};
      break;
    case KeyKind::end:
      // The view shows columns o.col to o.col + s.cols inclusive, so this is its last column, not
      // one past it. Targets beyond the form's end need no check here, as move_form_cursor clamps
      // them.
      to = {at.row, o.col + s.cols};
      break;
    case KeyKind::ctrlend:
      to = {o.row + s.rows, o.col + s.cols};
      break;
    case KeyKind::right:
      // A refused step returns false, unlike the larger jumps, which are cut short at the edge and
      // still return true.
      if (at.col >= kLastFormPosition) return false;
      to = {at.row, at.col + 1};
      break;
    case KeyKind::ctrlright:
      to = {at.row, at.col + 5};
      break;
    case KeyKind::left:
      if (at.col == 0) return false;
      to = {at.row, at.col - 1};
      break;
    case KeyKind::ctrlleft:
      to = {at.row, std::max(at.col - 5, 0)};
      break;
    case KeyKind::up:
      if (at.row == 0) return false;
      to = {at.row - 1, at.col};
      break;
    case KeyKind::pgup:
      to = {std::max(at.row - s.rows, 0), at.col};
      break;
    case KeyKind::down:
      if (at.row >= kLastFormPosition) return false;
      to = {at.row + 1, at.col};
      break;
    case KeyKind::pgdn:
      to = {at.row + s.rows, at.col};
      break;
    default:
      return false;
  }
  view.move_form_cursor(to.row, to.col);
  return true;
}

bool type_char(FormView& view, uint8_t c) {
  LayoutModel& model = view.model();
  const RowCol at = view.form_cursor();
  const std::string typed(1, static_cast<char>(c));
  // The text under the cursor, or the one the cursor stands just after.
  std::optional<FoundText> found = first_text_in_row(model, at.row, [&at](const TxtField& t) {
    // The end is inclusive: a piece at column 10 with length 3 matches 10 to 13, so typing on 13
    // extends it instead of starting a new piece.
    return t.col <= at.col && at.col <= t.col + t.length;
  });
  if (found) {
    std::string text = found->text.text;
    const size_t k = std::min(static_cast<size_t>(at.col - found->text.col), text.size());
    // With "cat" at column 10 and the cursor on 11, typing "o" gives "coat" in insert mode and
    // "cot" in overwrite mode. Just after the piece both modes append.
    if (!model.insmode.empty()) {
      text.insert(k, typed);
    } else if (k == text.size()) {
      text += typed;
    } else {
      text[k] = static_cast<char>(c);
    }
    const int length = static_cast<int>(text.size());
    // Inserting at the last column would push the piece's end off the form.
    if (found->text.col + length - 1 > kLastFormPosition) return false;
    // The old record goes only after the length check has passed, so a refusal leaves the model
    // untouched.
    model.txtfield.erase(found->seq);
    model.store_text_piece(found->text.row, found->text.col, length, std::move(text));
  } else {
    model.store_text_piece(at.row, at.col, 1, typed);
  }
  // Only the typed cell is drawn; characters pushed right by an insert wait for the next repaint.
  view.draw_text(at.row, at.col, 1, typed);
  // On the last column this move is refused and the cursor stays, but the character has been
  // stored, so the result is still true.
  move_cursor_key(view, Key::plain(KeyKind::right));
  return true;
}

void paste_text(FormView& view, std::string_view text) {
  const RowCol start = view.form_cursor();
  int row = start.row;
  bool refused = false;
  bool line_refused = false;
  for (char c : text) {
    if (c == '\n') {
      // On the last row the rest of the paste is dropped, since clamping would otherwise put the
      // next line on top of this one.
      if (row == kLastFormPosition) break;
      view.move_form_cursor(++row, start.col);
      line_refused = false;
    } else if (!line_refused && !type_char(view, c == '\t' ? ' ' : static_cast<uint8_t>(c))) {
      // `line_refused` skips to the next line break, while `refused` lasts to the end, so there is
      // one beep however many lines were cut.
      line_refused = refused = true;
    }
  }
  if (refused) view.platform().beep();
}

bool delete_char(FormView& view) {
  const RowCol at = view.form_cursor();
  std::optional<FoundText> found = first_text_in_row(
      view.model(), at.row,
      [&at](const TxtField& t) { return t.col <= at.col && at.col < t.col + t.length; });
  if (!found) return false;
  shorten_text(view, *found, at.col - found->text.col);
  return true;
}

void backspace_char(FormView& view) {
  const RowCol at = view.form_cursor();
  std::optional<FoundText> found = first_text_in_row(
      view.model(), at.row,
      [&at](const TxtField& t) { return t.col < at.col && at.col <= t.col + t.length; });
  if (!found) {
    move_cursor_key(view, Key::plain(KeyKind::left));
    return;
  }
  const TxtField& t = found->text;
  // With the piece at column 10 and the cursor on 13, the index is 2, the character just left of
  // the cursor.
  const std::string text = without_char_at(t.text, at.col - t.col - 1);
  view.draw_text(t.row, t.col + static_cast<int>(text.size()), 1, " ");
  move_cursor_key(view, Key::plain(KeyKind::left));
  view.model().txtfield.erase(found->seq);
  if (text.empty()) return;
  view.model().txtfield.append({t.row, t.col, static_cast<int>(text.size()), text});
  view.draw_text(t.row, t.col, static_cast<int>(text.size()), text);
}

void toggle_insert_mode(FormView& view) {
  LayoutModel& model = view.model();
  // A layout file may have brought several records: all go, so that Ins
  // always switches the mode.
  if (model.insmode.empty()) {
    // One empty record is enough, because type_char only asks whether the table is empty.
    model.insmode.append({});
  } else {
    model.insmode.remove_all();
  }
  draw_mode_word(view.platform(), model);
}

void delete_line(FormView& view) {
  LayoutModel& model = view.model();
  const RowCol at = view.form_cursor();
  // The row is emptied before the shift, which starts from the same row and would otherwise carry
  // its records up onto the line above.
  remove_row(model.field, at.row);
  remove_row(model.txtfield, at.row);
  model.shift_rows(RowTable::field, at.row, -1);
  model.shift_rows(RowTable::txtfield, at.row, -1);
  view.move_form_cursor(at.row, at.col);
  clear_view(view);
}

bool insert_line(FormView& view) {
  LayoutModel& model = view.model();
  // Both tables are checked before either is shifted, so a refusal leaves the form as it was and
  // no record is pushed past the last row.
  if (any_in_rows(model.field, kLastFormPosition) ||
      any_in_rows(model.txtfield, kLastFormPosition)) {
    return false;
  }
  const RowCol at = view.form_cursor();
  model.shift_rows(RowTable::field, at.row, +1);
  model.shift_rows(RowTable::txtfield, at.row, +1);
  view.move_form_cursor(at.row, at.col);
  clear_view(view);
  return true;
}

}  // namespace formdraw
