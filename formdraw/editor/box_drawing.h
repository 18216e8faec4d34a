#ifndef FORMDRAW_EDITOR_BOX_DRAWING_H_
#define FORMDRAW_EDITOR_BOX_DRAWING_H_

#include <cstdint>

#include "formdraw/editor/form_view.h"

namespace formdraw {

// Box drawing (F5 in the layout editor): the arrows walk the cursor over the
// form and leave a trail of single-line box characters (code page 437), with
// corners, T-pieces and crossings chosen from the lines on the neighbouring
// cells. What is drawn is ordinary free text, typed in overwrite mode.

enum class Direction { up, down, left, right };

// The lines leaving a cell towards each neighbour.
struct BoxArms {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool operator==(const BoxArms&) const = default;
};

// The arms of a character: only the eleven single-line box characters have
// any.
BoxArms box_arms(uint8_t c);

// The character for a set of connections; 0 when nothing connects. A single
// arm gives a straight line in its direction.
uint8_t box_char(const BoxArms& connections);

// Recomputes the character of form cell (row, col), which the cursor has just
// left in `direction`, from the lines on its four neighbours (the cursor's
// cell counts as continuing the line), and types it when it changes.
void box_cell(FormView& view, int row, int col, Direction direction);

// The F5 mode: turns insert mode off for good, shows its own status line and
// runs until F10 or Esc.
void draw_boxes(FormView& view);

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_BOX_DRAWING_H_
