#include "platform/interactive/resize_window.h"

#include "platform/input/bios_key.h"
#include "platform/interactive/key_press.h"
#include "platform/interactive/service_window.h"
#include "platform/scoped_window.h"

namespace platform {

namespace {

constexpr int kMinSize = 3;
constexpr int kHelpAttr = 0x70;

struct Geometry {
  int row, col, height, width;
};

// The geometry after one key, kept on the screen and at least 3 x 3; false
// for a key that is not one of the moving or sizing keys.
bool step(const KeyPress& key, Position screen, Geometry* g) {
  if (key.is_scan(kScanUp)) {
    if (g->height > kMinSize) --g->height;
  } else if (key.is_scan(kScanDown)) {
    if (g->row + g->height < screen.row) ++g->height;
  } else if (key.is_scan(kScanLeft)) {
    if (g->width > kMinSize) --g->width;
  } else if (key.is_scan(kScanRight)) {
    if (g->col + g->width < screen.col) ++g->width;
  } else if (key.is_char('8') || key.is_scan(kScanShiftUp)) {
    if (g->row > 0) --g->row;
  } else if (key.is_char('2') || key.is_scan(kScanShiftDown)) {
    if (g->row + g->height < screen.row) ++g->row;
  } else if (key.is_char('4') || key.is_scan(kScanShiftLeft)) {
    if (g->col > 0) --g->col;
  } else if (key.is_char('6') || key.is_scan(kScanShiftRight)) {
    if (g->col + g->width < screen.col) ++g->col;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool resize_window(Platform& p) {
  Window& window = p.windows().current();
  // Every step starts again from the window as it was, so cells cut off by
  // making it smaller come back when it grows again, and Esc is exact.
  const Window original = window;
  const WindowParams& params = original.params();
  Geometry g{params.row, params.col, params.height, params.width};
  const Position screen = p.screen_size();

  CurrentWindowKeeper keep(p);
  CursorKeeper cursor(p, /*shown=*/false);
  ScopedWindow help(p, {.number = kResizeHelpWindow,
                        .screen_attr = kHelpAttr,
                        .row = screen.row - 1,
                        .height = 1,
                        .width = screen.col});
  p.write_field(0, 0, screen.col, kResizeKeys);
  keep.restore();

  while (true) {
    const bool covers_bottom = g.row + g.height == screen.row;
    help.window().reshape(covers_bottom && g.row > 0 ? 0 : screen.row - 1, 0, 1, screen.col);
    KeyPress key = read_key_press(p);
    if (key.is_char(kCharEnter)) return true;
    if (key.is_char(kCharEsc)) {
      window = original;
      p.windows().mark_dirty();
      return false;
    }
    if (!step(key, screen, &g)) continue;
    window = original;
    window.reshape(g.row, g.col, g.height, g.width);
  }
}

}  // namespace platform
