/*
 * Lets the user move and size a highlighted rectangle with the keyboard until some other key
 * accepts it. The starting area is first forced onto the screen; then each round shows it as a
 * window, reads one key and turns it into a candidate area. A candidate replaces the area only
 * when it lies wholly on the screen, so the result always fits.
 */
#include "formdraw/editor/screen_area.h"

#include <algorithm>
#include <optional>

#include "formdraw/kit/window_numbers.h"
#include "platform/input/bios_key.h"
#include "platform/scoped_window.h"

namespace formdraw {

namespace {

constexpr int kHighlightAttr = 0x30;
constexpr int kScanLeft = 75, kScanUp = 72, kScanRight = 77, kScanDown = 80;

// Sizes are clamped before positions, because the upper limits for row and column depend on them
// and must not be negative. On 25 rows, height 30 at row 5 becomes height 25 at row 0.
ScreenArea onto_screen(ScreenArea a, platform::Position screen) {
  a.height = std::clamp(a.height, 1, screen.row);
  a.width = std::clamp(a.width, 1, screen.col);
  a.row = std::clamp(a.row, 0, screen.row - a.height);
  a.col = std::clamp(a.col, 0, screen.col - a.width);
  return a;
}

bool on_screen(const ScreenArea& a, platform::Position screen) {
  // The end row and column are exclusive: on 25 rows, height 5 fits at row 20 but not at row 21.
  return a.height >= 1 && a.width >= 1 && a.row >= 0 && a.col >= 0 &&
         a.row + a.height <= screen.row && a.col + a.width <= screen.col;
}

// The area one key makes of `a`, or nothing when the key accepts. Shift with
// an arrow moves it, as the keypad's digits do.
std::optional<ScreenArea> changed_by(platform::Platform& p, ScreenArea a) {
  // The result is not checked here: it may have a column of -1 or a height of 0, which
  // select_screen_area refuses.
  const int c = p.read_char();
  switch (c) {
    case '4':
      --a.col;
      return a;
    case '8':
      --a.row;
      return a;
    case '6':
      ++a.col;
      return a;
    case '2':
      ++a.row;
      return a;
    case 0:
      break;
    default:
      return std::nullopt;  // Enter, and every other character
  }
  // A 0 announces a key without a character, whose scan code is the next value read; leaving it
  // unread would make it count as the next key.
  switch (p.read_char()) {
    case platform::kScanShiftLeft:
      --a.col;
      return a;
    case platform::kScanShiftUp:
      --a.row;
      return a;
    case platform::kScanShiftRight:
      ++a.col;
      return a;
    case platform::kScanShiftDown:
      ++a.row;
      return a;
    // The plain arrows size the area by its right and bottom edges, while its top-left corner
    // stays put.
    case kScanLeft:
      --a.width;
      return a;
    case kScanUp:
      --a.height;
      return a;
    case kScanRight:
      ++a.width;
      return a;
    case kScanDown:
      ++a.height;
      return a;
    default:
      return std::nullopt;
  }
}

}  // namespace

ScreenArea select_screen_area(platform::Platform& p, ScreenArea area) {
  area = onto_screen(area, p.screen_size());
  while (true) {
    // Made anew each round, so the old highlight is removed before the next one appears at the
    // changed place, and also on return.
    platform::ScopedWindow highlight(p,
                                     {.number = kAreaHighlightWindow,
                                      .screen_attr = kHighlightAttr,
                                      .row = area.row,
                                      .col = area.col,
                                      .height = area.height,
                                      .width = area.width},
                                     /*keep_contents=*/true);
    p.set_window_attr(kHighlightAttr);
    const platform::Position screen = p.screen_size();
    std::optional<ScreenArea> next = changed_by(p, area);
    // There is no way to cancel: Esc accepts the area like any other key that neither moves nor
    // sizes it.
    if (!next) return area;
    // A refused change leaves the area as it was, so pressing on at a screen edge has no effect.
    if (on_screen(*next, screen)) area = *next;
  }
}

}  // namespace formdraw
