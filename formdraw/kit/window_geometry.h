#ifndef FORMDRAW_KIT_WINDOW_GEOMETRY_H_
#define FORMDRAW_KIT_WINDOW_GEOMETRY_H_

#include "platform/platform.h"

namespace formdraw {

// The size of a window, frame included.
struct FramedSize {
  int height = 0;
  int width = 0;
  bool operator==(const FramedSize&) const = default;
};

// The attribute of a highlight bar over text in `attr`: foreground and
// background colours swapped, intensity kept, blink dropped (7 gives 0x70).
int highlight_attribute(int attr);

// The size of a window whose interior is height x width: two rows and two
// columns more when it has a frame (frame_attr != 0).
FramedSize framed_size(int frame_attr, int height, int width);

// Where to open a window of that size requested at (row, col): moved up or
// left, one coordinate at a time, so that it ends at the screen's edge when it
// would not fit. A window that would end exactly on the last row or column
// counts as not fitting and is recomputed to the same place.
platform::Position place_window(const platform::Platform& p, int row, int col, int height,
                                int width);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_WINDOW_GEOMETRY_H_
