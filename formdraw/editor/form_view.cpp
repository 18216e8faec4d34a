#include "formdraw/editor/form_view.h"

#include <algorithm>
#include <optional>
#include <string>

namespace formdraw {

namespace {

using TxtSeq = platform::OrderedTable<TxtField>::Seq;
using FieldSeq = platform::OrderedTable<Field>::Seq;

constexpr int kRecordsPerKeyCheck = 8;

int clamp_position(int value) { return std::clamp(value, 0, kLastFormPosition); }

// A run of form cells on one row as far as the view shows it: the window
// row and column it starts at, the cells left off at its left, the cells shown.
struct ShownRun {
  int row;
  int col;
  int skipped;
  int length;
};

std::optional<ShownRun> shown_run(RowCol o, WindowSize s, int row, int col, int length) {
  if (row < o.row || row > o.row + s.rows || col > o.col + s.cols || col + length <= o.col) {
    return std::nullopt;
  }
  const int c1 = std::max(col, o.col);
  const int c2 = std::min(col + length, o.col + s.cols + 1);
  return ShownRun{row - o.row, c1 - o.col, c1 - col, c2 - c1};
}

}  // namespace

RowCol FormView::form_cursor() const {
  const RowCol* cursor = model_.mycursord.first();
  return cursor == nullptr ? RowCol{} : *cursor;
}

RowCol FormView::origin() const {
  const RowCol* start = model_.windowstart.first();
  return start == nullptr ? RowCol{} : *start;
}

WindowSize FormView::size() const {
  const WindowSize* size = model_.windowsize.first();
  return size == nullptr ? WindowSize{} : *size;
}

bool FormView::visible(int row, int col) const {
  const RowCol o = origin();
  const WindowSize s = size();
  return o.row <= row && row <= o.row + s.rows && o.col <= col && col <= o.col + s.cols;
}

void FormView::move_form_cursor(int row, int col) {
  row = clamp_position(row);
  col = clamp_position(col);
  while (true) {
    const RowCol o = origin();
    const WindowSize s = size();
    if (row < o.row) {
      scroll_step({row, o.col});
    } else if (col < o.col) {
      scroll_step({o.row, col});
    } else if (row > o.row + s.rows) {
      scroll_step({row - s.rows, o.col});
    } else if (col > o.col + s.cols) {
      scroll_step({o.row, col - s.cols});
    } else {
      break;
    }
  }
  model_.mycursord.replace({row, col});
  const RowCol o = origin();
  p_.set_cursor(row - o.row, col - o.col);
}

void FormView::scroll_step(RowCol to) {
  const RowCol from = origin();
  const WindowSize s = size();
  const int d_row = to.row - from.row;
  const int d_col = to.col - from.col;
  model_.windowstart.replace(to);
  p_.scroll_window(d_row, d_col);
  const int last_row = to.row + s.rows;
  const int last_col = to.col + s.cols;
  if (d_row > 0) {
    repaint_area(last_row - d_row + 1, last_row, to.col, last_col);
  } else if (d_row < 0) {
    repaint_area(to.row, to.row - d_row - 1, to.col, last_col);
  } else if (d_col > 0) {
    repaint_area(to.row, last_row, last_col - d_col, last_col);
  } else if (d_col < 0) {
    repaint_area(to.row, last_row, to.col, to.col - d_col);
  }
}

void FormView::draw_text(int row, int col, int length, std::string_view text) {
  if (const auto run = shown_run(origin(), size(), row, col, length)) {
    const size_t skip = std::min(text.size(), static_cast<size_t>(run->skipped));
    p_.write_field(run->row, run->col, run->length, text.substr(skip));
  }
}

void FormView::paint_cells(int row, int col, int length, int attr) {
  if (const auto run = shown_run(origin(), size(), row, col, length)) {
    p_.set_field_attr(run->row, run->col, run->length, attr);
  }
}

bool FormView::repaint_area(int row1, int row2, int col1, int col2) {
  if (p_.key_waiting()) return false;
  // Asking whether a key waits costs a system call on a terminal; asking
  // after every few records keeps the repaint quick to give up all the same.
  int drawn = 0;
  auto go_on = [&] { return ++drawn % kRecordsPerKeyCheck != 0 || !p_.key_waiting(); };
  bool complete = true;
  // Only the rows asked for are visited, through the tables' row index: the
  // work per key does not grow with the size of the layout.
  model_.txtfield.scan_rows(row1, row2, [&](const TxtField& t, TxtSeq) {
    if (t.col > col2 || t.col + t.length <= col1) return true;
    draw_text(t.row, t.col, t.length, t.text);
    complete = go_on();
    return complete;
  });
  if (!complete) return false;
  model_.field.scan_rows(row1, row2, [&](const Field& f, FieldSeq) {
    if (f.col > col2 || f.col + f.length <= col1) return true;
    paint_cells(f.row, f.col, f.length, kFieldAttr);
    complete = go_on();
    return complete;
  });
  return complete;
}

bool FormView::repaint_view() {
  const RowCol o = origin();
  const WindowSize s = size();
  return repaint_area(o.row, o.row + s.rows, o.col, o.col + s.cols);
}

}  // namespace formdraw
