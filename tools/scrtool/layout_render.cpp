/*
 * Draws a layout row by row: each row's free text is put into a buffer of cells, its data fields
 * are marked in a second buffer of flags, and the two are then merged into one line of output.
 * Both buffers are reused, so they must be reset for each row.
 */
#include "tools/scrtool/layout_render.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/cp437.h"

namespace scrtool {

namespace {

constexpr const char* kReverse = "\x1b[7m";
constexpr const char* kNormal = "\x1b[0m";

}  // namespace

void render_layout(const formdraw::LayoutModel& model, bool reverse_video, std::ostream& out) {
  formdraw::WindowSize size{20, 77};
  if (const formdraw::WindowSize* first = model.windowsize.first()) size = *first;
  // The window size holds the last row and column counted from 0, so 20 and 77 give 21 lines of 78
  // cells.
  const long rows = static_cast<long>(size.rows) + 1;
  const long cols = static_cast<long>(size.cols) + 1;
  if (rows <= 0 || cols <= 0) return;

  std::string cells(static_cast<size_t>(cols), ' ');
  std::vector<bool> field_cell(static_cast<size_t>(cols));
  std::string line;
  for (int row = 0; row < rows; ++row) {
    std::fill(cells.begin(), cells.end(), ' ');
    std::fill(field_cell.begin(), field_cell.end(), false);
    // Text first, fields over it, as the editor paints them.
    model.txtfield.for_each_in_rows(row, row, [&](const formdraw::TxtField& t) {
      for (size_t i = 0; i < t.text.size(); ++i) {
        long col = static_cast<long>(t.col) + static_cast<long>(i);
        if (col >= 0 && col < cols) cells[static_cast<size_t>(col)] = t.text[i];
      }
    });
    model.field.for_each_in_rows(row, row, [&](const formdraw::Field& f) {
      long first = std::max<long>(f.col, 0);
      // Fields are clipped to the window: with 78 columns, a field at 75 of length 10 marks cells
      // 75 to 77.
      long last = std::min<long>(static_cast<long>(f.col) + f.length, cols);
      for (long col = first; col < last; ++col) field_cell[static_cast<size_t>(col)] = true;
    });
    line.clear();
    bool in_field = false;
    for (long col = 0; col < cols; ++col) {
      bool field = field_cell[static_cast<size_t>(col)];
      // A sequence is written only where a run of field cells begins or ends, not for each cell.
      if (reverse_video && field != in_field) line += field ? kReverse : kNormal;
      in_field = field;
      if (field && !reverse_video) {
        line += '_';
      } else {
        platform::append_utf8(platform::cp437_glyph(static_cast<uint8_t>(cells[col])), &line);
      }
    }
    // in_field starts anew on the next row, so a field reaching the right edge must be switched
    // off here.
    if (reverse_video && in_field) line += kNormal;
    line += '\n';
    out << line;
  }
}

}  // namespace scrtool
