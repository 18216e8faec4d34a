#include "formdraw/editor/layout_editor.h"

#include <optional>
#include <utility>

#include "formdraw/editor/block_edit.h"
#include "formdraw/editor/box_drawing.h"
#include "formdraw/editor/field_definition.h"
#include "formdraw/editor/field_list.h"
#include "formdraw/editor/form_editing.h"
#include "formdraw/editor/layout_history.h"
#include "formdraw/editor/position_line.h"
#include "formdraw/kit/read_key.h"
#include "formdraw/kit/status_line.h"
#include "formdraw/kit/window_numbers.h"
#include "formdraw/model/designed_window.h"
#include "platform/base/scope_exit.h"
#include "platform/interactive/resize_window.h"
#include "platform/scoped_window.h"

namespace formdraw {

namespace {

constexpr int kLineAttr = 0x70;

// Shift+F10: the user moves and sizes the editing window; its new geometry
// becomes the designed window's.
void resize_designed_window(FormView& view) {
  platform::Platform& p = view.platform();
  LayoutModel& model = view.model();
  const RowCol at = view.form_cursor();
  platform::resize_window(p);
  const platform::WindowParams w = p.window_params();
  model.windowsize.replace({w.height - kSizeExtra, w.width - kSizeExtra});
  model.windowpos.replace({w.row, w.col});
  status_line_to_front(p);
  draw_position_line(p, model);
  view.move_form_cursor(at.row, at.col);
}

// More records than this changed at once (a line deleted above most of the
// layout) clear the whole view instead of their cells one by one.
constexpr size_t kMostCellRuns = 256;

template <typename T>
void blank_cells_of(FormView& view, const platform::TableChanges<T>& changes) {
  for (const platform::TableChange<T>& c : changes) {
    view.paint_cells(c.record.row, c.record.col, c.record.length, kFormAttr);
    view.draw_text(c.record.row, c.record.col, c.record.length, "");
  }
}

// After an undo or redo: the editing window takes the designed window's
// place and size again when they changed, the cursor goes to where the step
// was made (the view scrolling when needed), and the cells of the records
// that came or went are blanked; the key loop's repaint draws what is there.
void show_step(FormView& view, const LayoutStep& step, RowCol cursor) {
  platform::Platform& p = view.platform();
  LayoutModel& model = view.model();
  using M = LayoutModel;
  bool cleared = false;
  if (!step.of(&M::windowsize).empty() || !step.of(&M::windowpos).empty()) {
    const platform::WindowParams w = designed_window(model);
    p.windows().current().reshape(w.row, w.col, w.height, w.width);
    p.windows().mark_dirty();
    p.clear_window();
    status_line_to_front(p);
    draw_position_line(p, model);
    cleared = true;
  }
  if (!step.of(&M::insmode).empty()) draw_mode_word(p, model);
  view.move_form_cursor(cursor.row, cursor.col);
  if (cleared) return;
  const platform::TableChanges<Field>& fields = step.of(&M::field);
  const platform::TableChanges<TxtField>& texts = step.of(&M::txtfield);
  if (fields.size() + texts.size() > kMostCellRuns) {
    const platform::Position at = p.get_cursor();
    p.clear_window();
    p.set_cursor(at.row, at.col);
    return;
  }
  blank_cells_of(view, fields);
  blank_cells_of(view, texts);
}

void show_help(FormView& view, const EditorHooks& hooks) {
  if (!hooks.show_help) return;
  hooks.show_help();
  draw_position_line(view.platform(), view.model());
  status_line_to_front(view.platform());
}

void handle_fkey(FormView& view, int n, const EditorHooks& hooks) {
  switch (n) {
    case 1:
      show_help(view, hooks);
      break;
    case 2:
      jump_to_field(view);
      break;
    case 3:
      delete_at_cursor(view);
      break;
    case 4:
      define_field(view);
      break;
    case 6:
      change_field(view);
      break;
    case 5:
      draw_boxes(view);
      break;
    case 7:
      delete_line(view);
      break;
    case 8:
      insert_line(view);
      break;
    case shift_fkey(10):
      resize_designed_window(view);
      break;
    default:
      break;
  }
}

// The editor's own windows; the editing window goes first, then the
// position line.
struct EditorWindows {
  platform::ScopedWindow position_line;
  platform::ScopedWindow editing;
};

// Opens the position line, the status line and the editing window for a
// designed window that fits on the screen. The status line is the caller's
// to remove.
EditorWindows open_editor_windows(platform::Platform& p, const LayoutModel& model) {
  platform::ScopedWindow position_line(p, {.number = kPositionLineWindow,
                                           .screen_attr = kLineAttr,
                                           .height = 1,
                                           .width = p.screen_size().col});
  show_status_line(p, kLineAttr, kEditorKeys);
  platform::WindowParams editing = designed_window(model);
  editing.number = kEditingWindow;
  editing.screen_attr = kFormAttr;
  editing.title = kEditorTitle;
  return EditorWindows{std::move(position_line), platform::ScopedWindow(p, editing)};
}

// The status-line note after the designed window was fitted.
std::string_view fit_note(const WindowFit& fit) {
  if (fit.sized) return fit.moved || fit.resized ? kNoWindowSizeMovedNote : kNoWindowSizeNote;
  return fit.resized ? kWindowShrunkNote : kWindowMovedNote;
}

// A layout whose window the editor cannot show is made one it can, as a
// step that undo does not take back.
std::optional<std::string_view> fit_window(LayoutModel& model, LayoutHistory& history) {
  history.begin_step(model);
  const WindowFit fit = fit_designed_window(model);
  history.end_step(model);
  if (!fit.changed()) return std::nullopt;
  history.make_floor();
  return fit_note(fit);
}

}  // namespace

void handle_editor_key(FormView& view, const Key& key, const EditorHooks& hooks,
                       LayoutHistory& history, EditorBlocks& blocks) {
  if (blocks.extend(view, key)) return;
  const bool selected = blocks.selecting();
  if (selected && key == kCopyKey) {
    if (blocks.copy(view)) blocks.note(view.platform(), kFieldsNotCopied);
    return;
  }
  const bool on_selection = selected && (key == kCutKey || key.is(KeyKind::del));
  if (!on_selection) blocks.clear(view);
  if (key.is(KeyKind::esc)) return;
  if (key == kUndoKey) {
    if (const LayoutStep* step = history.undo(view.model())) {
      show_step(view, *step, step->cursor_before);
    }
    return;
  }
  if (key == kRedoKey) {
    if (const LayoutStep* step = history.redo(view.model())) {
      show_step(view, *step, step->cursor_after);
    }
    return;
  }
  // What the key changes is one step, also when handling it ends by an error.
  history.begin_step(view.model());
  platform::ScopeExit end_step([&] { history.end_step(view.model()); });
  if (on_selection) {
    if (key == kCutKey) {
      blocks.cut(view);
    } else {
      blocks.erase(view);
    }
    blocks.clear(view);
    return;
  }
  if (key == kPasteKey) {
    if (std::optional<std::string> refused = blocks.paste(view)) {
      view.platform().beep();
      if (!refused->empty()) blocks.note(view.platform(), " " + *refused);
    }
    return;
  }
  switch (key.kind) {
    case KeyKind::char_:
      if (!type_char(view, key.ch())) view.platform().beep();
      break;
    case KeyKind::paste:
      paste_text(view, view.platform().pasted_text());
      break;
    case KeyKind::del:
      delete_char(view);
      break;
    case KeyKind::bdel:
      backspace_char(view);
      break;
    case KeyKind::ins:
      toggle_insert_mode(view);
      break;
    case KeyKind::fkey:
      handle_fkey(view, key.fkey_number(), hooks);
      break;
    default:
      move_cursor_key(view, key);
      break;
  }
}

void layout_editor(platform::Platform& p, LayoutModel& model, const EditorHooks& hooks,
                   EditorMemory* memory) {
  EditorMemory this_run;
  if (memory == nullptr) memory = &this_run;
  const int caller = p.current_window();
  // Only a loaded layout can lack a window size or have a window off the
  // screen.
  const std::optional<std::string_view> fitted = fit_window(model, memory->history);
  std::optional<EditorWindows> windows = open_editor_windows(p, model);
  status_line_to_front(p);
  draw_position_line(p, model);
  FormView view(p, model);
  view.move_form_cursor(0, 0);
  EditorBlocks blocks(memory->clipboard);
  if (fitted) blocks.note(p, *fitted);
  while (true) {
    refresh_position_line(p, model);
    if (!p.key_waiting()) draw_changed_mark(p, hooks.changed && hooks.changed());
    view.repaint_view();
    blocks.show(view);
    const Key key = read_key(p, platform::Platform::Pastes::kTake);
    blocks.end_note(p);
    // Esc with a selection only ends the selection.
    if ((key.is(KeyKind::esc) && !blocks.selecting()) || key == Key::fkey(10)) break;
    handle_editor_key(view, key, hooks, memory->history, blocks);
  }
  remove_status_line(p);
  if (hooks.setup_dialogs) hooks.setup_dialogs();
  windows.reset();
  if (caller != 0) p.select_window(caller);
}

}  // namespace formdraw
