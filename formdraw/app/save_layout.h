#ifndef FORMDRAW_APP_SAVE_LAYOUT_H_
#define FORMDRAW_APP_SAVE_LAYOUT_H_

#include <string_view>

#include "formdraw/kit/line_input.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"

namespace formdraw {

// The message a failed save writes into the current window.
inline constexpr char kFileErrorMessage[] = ">> File error";

// "Save screen layout": asks for the file name (the current one offered),
// makes it the current file and saves the layout under it. False when the
// question was left with Esc or the save failed (and said so).
bool save_screen_layout(platform::Platform& p, LayoutModel& model, LineInputTables& tables);

// Saves the layout under `name`: the layout, and dd.dat in the current
// directory, are written; an existing file is kept as its ".bak" (replacing
// the old backup) just before the new one takes its place. The file is
// replaced in one step, so whatever happens it holds either the old layout
// or the new one, whole; a save that fails leaves it and its backup as they
// were. Any failure writes ">> File error" in the current window and waits
// for a key. False on failure.
bool save_layout(platform::Platform& p, LayoutModel& model, std::string_view name);

}  // namespace formdraw

#endif  // FORMDRAW_APP_SAVE_LAYOUT_H_
