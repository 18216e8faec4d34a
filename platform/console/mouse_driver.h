#ifndef PLATFORM_CONSOLE_MOUSE_DRIVER_H_
#define PLATFORM_CONSOLE_MOUSE_DRIVER_H_

#include "platform/console/console.h"
#include "platform/input/key_decoder.h"

namespace platform {

// The mouse driver's view of a terminal's pointer. The driver speaks in pixels
// of a 640 x 200 screen, 8 per cell; the terminal reports cells. A program may
// set the driver's position (function 4), but a terminal's pointer cannot be
// moved, so the driver keeps an offset between the two from then on. Like a
// real pointer, the driver's stays on the screen: movement past an edge is
// lost, and moving back answers at once.
class MouseDriver {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr int kCellPixels = 8;

  MouseDriver() { reset(); }

  // Function 0: the pointer to the centre, as a driver reset puts it.
  void reset();
  // What the terminal reported. The first report only starts tracking: the
  // pointer stays where the driver has it, so the first touch of the mouse
  // does not jump it across the screen.
  void report(const MouseReport& report);
  // Function 4.
  void move(int x, int y);
  // Whether the terminal's pointer rests, no button held, on the screen's top
  // or bottom row or its left column: where a real mouse pushed further would
  // keep moving the driver's pointer out to the edge.
  bool at_edge() const;
  // The pointer held at an edge a while longer: the driver's pointer goes to
  // the terminal's, as a pushed mouse would take it there.
  void push_to_edge();
  // Function 3.
  MouseState state() const { return state_; }

 private:
  void place(int x, int y);

  MouseState state_;
  bool tracking_ = false;
  int terminal_x_ = 0;  // the terminal's pointer, in pixels
  int terminal_y_ = 0;
  int offset_x_ = 0;
  int offset_y_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_MOUSE_DRIVER_H_
