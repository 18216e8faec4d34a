#ifndef TOOLS_SCRTOOL_PICTURE_WRITERS_H_
#define TOOLS_SCRTOOL_PICTURE_WRITERS_H_

#include <ostream>
#include <string_view>

#include "tools/scrtool/cell_grid.h"

namespace scrtool {

// Pictures of a grid of cells: one cell a character on a grid of fixed
// cells, each in its attribute's 16 colours, bit 7 a bright background (a
// picture does not blink), code page 437 shown as Unicode. Both are
// standalone: no scripts, no links, no fonts but the viewer's own
// (DejaVu Sans Mono, else its monospace font).
inline constexpr int kCellWidth = 10;   // px
inline constexpr int kCellHeight = 20;  // px

// An SVG image of cols() x rows() cells.
void write_svg(const CellGrid& grid, std::ostream& out);

// An HTML page showing the cells from its top-left corner, under the title.
void write_html(const CellGrid& grid, std::string_view title, std::ostream& out);

}  // namespace scrtool

#endif  // TOOLS_SCRTOOL_PICTURE_WRITERS_H_
