/*
 * Turns each view row into one UTF-8 line, remembering from cell to cell only whether the last one
 * was a field, so that escape sequences appear just where the highlight starts or stops.
 */
#include "tools/scrtool/layout_render.h"

#include <string>
#include <vector>

#include "formdraw/model/designed_window.h"
#include "platform/text/cp437.h"

namespace scrtool {

namespace {

constexpr const char* kReverse = "\x1b[7m";
constexpr const char* kNormal = "\x1b[0m";

}  // namespace

void render_layout(const EditorPicture& picture, bool reverse_video, std::ostream& out) {
  std::vector<platform::Cell> cells;
  std::string line;
  for (int row = 0; row < picture.view_rows(); ++row) {
    picture.view_row(row, &cells);
    line.clear();
    bool in_field = false;
    for (const platform::Cell& cell : cells) {
      const bool field = cell.attr == formdraw::kFieldAttr;
      if (reverse_video && field != in_field) line += field ? kReverse : kNormal;
      in_field = field;
      if (field && !reverse_video) {
        line += '_';
      } else {
        platform::append_utf8(platform::cp437_glyph(cell.ch), &line);
      }
    }
    // A field that reaches the right edge has no later cell to end its highlight, so it is ended
    // here, before the newline.
    if (reverse_video && in_field) line += kNormal;
    line += '\n';
    out << line;
  }
}

}  // namespace scrtool
