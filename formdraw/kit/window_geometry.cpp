/*
 * Plain arithmetic on attributes, sizes and positions; it opens no window itself.
 */
#include "formdraw/kit/window_geometry.h"

namespace formdraw {

int highlight_attribute(int attr) {
  // For example 0x1E gives 0x60 + 0x01 + 0x08 = 0x69.
  return ((attr & 0x07) << 4) + ((attr & 0x70) >> 4) + (attr & 0x08);
}

FramedSize framed_size(int frame_attr, int height, int width) {
  if (frame_attr == 0) return {height, width};
  return {height + 2, width + 2};
}

platform::Position place_window(const platform::Platform& p, int row, int col, int height,
                                int width) {
  platform::Position screen = p.screen_size();
  platform::Position at{row, col};
  // On a 25-row screen, a height of 10 asked for at row 20 moves up to row 15.
  if (row >= screen.row - height) at.row = screen.row - height;
  if (col >= screen.col - width) at.col = screen.col - width;
  return at;
}

}  // namespace formdraw
