/*
 * Stacks two windows, a prompt bar and a text box, and blocks until read_key returns. Each window
 * is written right after it opens, while it is current, and both close by scope when the function
 * ends.
 */
#include "formdraw/kit/message_box.h"

#include <algorithm>

#include "formdraw/kit/read_key.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/scoped_window.h"

namespace formdraw {

namespace {

constexpr int kBoxWidth = 32;
constexpr int kBoxHeight = 5;
constexpr int kBarAttr = 0x70;
constexpr int kTextAttr = 0x20;
constexpr int kFrameAttr = 0x04;

}  // namespace

void message_box(platform::Platform& p, int row, int col, std::string_view text, int text_rows) {
  // The two extra rows are the frame's: 3 text rows give 5, 6 give 8, and the bar then opens at
  // row + 8.
  const int height = std::max(kBoxHeight, text_rows + 2);
  platform::ScopedWindow bar(p, {.number = kMessageBarWindow,
                                 .screen_attr = kBarAttr,
                                 .row = row + height,
                                 .col = col,
                                 .height = 1,
                                 .width = kBoxWidth});
  p.write_text("   Press any key   ");
  // Opened second so that the text goes here and not into the bar; destruction runs in reverse,
  // box before bar.
  platform::ScopedWindow box(p, {.number = kMessageWindow,
                                 .screen_attr = kTextAttr,
                                 .frame_attr = kFrameAttr,
                                 .row = row,
                                 .col = col,
                                 .height = height,
                                 .width = kBoxWidth});
  p.write_window_text(text);
  p.show_cursor(false);
  p.select_input_keyboard();
  read_key(p);
  p.show_cursor(true);
}

}  // namespace formdraw
