#ifndef FORMDRAW_EDITOR_SCREEN_AREA_H_
#define FORMDRAW_EDITOR_SCREEN_AREA_H_

#include "platform/platform.h"

namespace formdraw {

// A rectangle of the screen: its top-left cell (from 0 at the screen's
// top-left) and its size in cells, at least 1 each.
struct ScreenArea {
  int row = 0;
  int col = 0;
  int height = 1;
  int width = 1;
  bool operator==(const ScreenArea&) const = default;
};

// Lets the user pick a rectangle of the screen, shown as a black-on-cyan
// highlight over what the screen holds (window 19, opened over the screen's
// contents). The arrows shrink and grow it from its top-left corner; "4",
// "8", "6" and "2" (the keypad's arrows with Shift) move it. A change that
// would leave the screen or make a side 0 is refused. Enter, or any other
// key, accepts and gives the area. The caller shows the key help.
//
// A starting area that does not lie wholly on the screen (a paste box from
// an edited layout file) is first brought onto it.
ScreenArea select_screen_area(platform::Platform& p, ScreenArea area);

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_SCREEN_AREA_H_
