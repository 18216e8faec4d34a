#ifndef FORMDRAW_EDITOR_LAYOUT_EDITOR_H_
#define FORMDRAW_EDITOR_LAYOUT_EDITOR_H_

#include <functional>

#include "formdraw/editor/block_edit.h"
#include "formdraw/editor/form_view.h"
#include "formdraw/editor/layout_history.h"
#include "formdraw/kit/key.h"
#include "formdraw/model/designed_window.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"

namespace formdraw {

// What the editor runs that lives in other parts of the program. An empty
// hook is skipped.
struct EditorHooks {
  // The telephone, paste-box and import/export setup, run in that order after
  // F10 or Esc, while the editing window is still on the screen.
  std::function<void()> setup_dialogs;
  // F1: the help window. It must leave the editing window current; the editor
  // then redraws its position line and brings its status line to the front.
  std::function<void()> show_help;
  // Whether the layout differs from what the last save or load left: the
  // position line then shows its changed mark.
  std::function<bool()> changed;
};

// What the editor keeps from one of its runs to the next: the undo history
// and the clipboard of its blocks.
struct EditorMemory {
  LayoutHistory history;
  BlockClipboard clipboard;
};

// The status line's note when the editor opens on a fitted window.
inline constexpr char kNoWindowSizeNote[] =
    " No window size in the layout: a new layout's is used.";
inline constexpr char kNoWindowSizeMovedNote[] =
    " No window size in the layout: a new layout's is used, moved onto the screen.";
inline constexpr char kWindowMovedNote[] =
    " The window did not fit on the screen: it was moved onto it.";
inline constexpr char kWindowShrunkNote[] =
    " The window did not fit on the screen: it was moved onto it and resized.";
inline constexpr char kEditorKeys[] =
    "F1:Hlp F3:Del fld F4:Def fld F5:Box F7:Del line F8:Ins line S-F10:Resize F10:End";

// "Define screen layout": the editing window (window 1) at `windowpos` (row 1,
// column 0 without one) with the size `windowsize` + 3, between the position
// line at the top (window 85) and the status line at the bottom, and the key
// loop over the form until F10 or Esc; then the setup dialogs. Every change
// is already in the model when the editor ends. The windows it opened are
// removed and the window that was current is current again.
//
// Each key's change is a step of the history of `memory` (one of this run's
// own when none is given): Ctrl+Z takes the newest back, Ctrl+R makes it
// again. A cut or copy stays in its clipboard for the next run.
//
// A layout without `windowsize`, or whose window does not fit on the screen,
// is first given a window that does (fit_designed_window), and the status
// line says so until the next key. That is a change of the layout and a
// step of the history, but one Ctrl+Z does not take back: the layout before
// it cannot be shown.
void layout_editor(platform::Platform& p, LayoutModel& model, const EditorHooks& hooks = {},
                   EditorMemory* memory = nullptr);

inline const Key kUndoKey = Key::ctrl('z');
inline const Key kRedoKey = Key::ctrl('r');
// Ctrl+C comes as the break key's value (byte 3).
inline const Key kCopyKey = Key::plain(KeyKind::break_);
inline const Key kCutKey = Key::ctrl('x');
inline const Key kPasteKey = Key::ctrl('v');

// One key of the editor's key loop (F10 does nothing here, nor Esc but
// ending a selection; the loop ends on them), its change recorded as one
// step of `history`; Ctrl+Z and Ctrl+R take a step back and make it again.
// Shift+movement keys select a block of `blocks`; Ctrl+C copies it, Ctrl+X
// cuts it, Del empties it, Ctrl+V pastes the last copy or cut at the cursor,
// and every other key ends the selection first. Keys the editor does not
// know change nothing.
void handle_editor_key(FormView& view, const Key& key, const EditorHooks& hooks,
                       LayoutHistory& history, EditorBlocks& blocks);

}  // namespace formdraw

#endif  // FORMDRAW_EDITOR_LAYOUT_EDITOR_H_
