#ifndef FORMDRAW_MODEL_DESIGNED_WINDOW_H_
#define FORMDRAW_MODEL_DESIGNED_WINDOW_H_

#include "formdraw/model/layout_model.h"
#include "platform/screen/window.h"

namespace formdraw {

// How the editing window shows the form: its frame and title, the window's
// own attribute for the interior and free text, and the attribute of a data
// field's cells. What draws the form elsewhere (scrtool's pictures) takes
// the look from here.
inline constexpr int kEditorFrameAttr = 0x17;
inline constexpr char kEditorTitle[] = "Editing screen layout";
inline constexpr int kFormAttr = 0x42;
inline constexpr int kFieldAttr = 0x70;

// The designed window's size less its interior, each way: the frame and the
// one more row and column that `windowsize` leaves out.
inline constexpr int kSizeExtra = 3;

// The place, size and frame of the editing window, which stands for the
// designed window: at `windowpos` (row 1, column 0 without one), `windowsize`
// + kSizeExtra each way. The layout must have a `windowsize`.
platform::WindowParams designed_window(const LayoutModel& model);

// The editing window the layout editor opens for a layout, and what it
// differs in from the designed window.
struct WindowFit {
  platform::WindowParams window;
  bool sized = false;    // there was no `windowsize`: a new layout's is given
  bool moved = false;    // `windowpos`
  bool resized = false;  // `windowsize`, to fit on the screen
  bool changed() const { return sized || moved || resized; }
};

// The designed window made one the editing window can show: a layout
// without `windowsize` gets a new layout's, and a window that does not lie
// on the screen is moved between the position line and the status line,
// then shrunk when still larger (or grown to the smallest framed window when
// it has no interior). The model is left as it is.
WindowFit fitted_designed_window(const LayoutModel& model);

// Gives the model the window fitted_designed_window fits it (its
// `windowsize` and `windowpos` where they change) and returns the fit.
WindowFit fit_designed_window(LayoutModel& model);

}  // namespace formdraw

#endif  // FORMDRAW_MODEL_DESIGNED_WINDOW_H_
