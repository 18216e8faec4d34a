/*
 * Runs a read-only TextEditor over the interior of the current window, drawing and passing on keys
 * until Esc or F10.
 */
#include "platform/interactive/view_text.h"

#include "platform/interactive/key_help_line.h"
#include "platform/interactive/key_press.h"
#include "platform/interactive/service_window.h"
#include "platform/interactive/text_editor.h"

namespace platform {

namespace {

constexpr char kViewerKeys[] = "Arrows PgUp PgDn Home End:Move  ^F:Find  F3:Find next  Esc:Leave";

}  // namespace

void view_text(Platform& p, std::string_view text) {
  const Window& window = p.windows().current();  // 1203 when there is none
  CurrentWindowKeeper keep(p);
  CursorKeeper cursor(p);
  KeyHelpLine help(p, kViewerKeys);
  p.clear_window();
  TextEditor viewer(p, text, /*read_only=*/true, {0, 0, window.inner_rows(), window.inner_cols()});
  while (true) {
    // Draws only once the waiting keys are used up, so a held key does not cost a repaint per
    // press.
    if (!p.key_waiting()) viewer.draw();
    KeyPress key = read_key_press(p);
    if (key.is_char(kCharEsc) || key.is_scan(kScanF10)) return;
    viewer.handle_key(key);
  }
}

}  // namespace platform
