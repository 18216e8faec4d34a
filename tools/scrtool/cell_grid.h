#ifndef TOOLS_SCRTOOL_CELL_GRID_H_
#define TOOLS_SCRTOOL_CELL_GRID_H_

#include <vector>

#include "platform/screen/screen.h"

namespace scrtool {

// A rectangle of screen cells (code-page-437 characters with PC attribute
// bytes), handed out one row at a time, so that a picture of a large window
// needs the memory of one row only.
class CellGrid {
 public:
  virtual ~CellGrid() = default;
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  // Replaces `cells` with the cols() cells of row `row` (0 to rows() - 1).
  virtual void row(int row, std::vector<platform::Cell>* cells) const = 0;
};

}  // namespace scrtool

#endif  // TOOLS_SCRTOOL_CELL_GRID_H_
