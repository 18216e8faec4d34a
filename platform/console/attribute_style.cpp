#include "platform/console/attribute_style.h"

namespace platform {

namespace {

// Green, cyan, brown and light grey read as light; black, blue, red and
// magenta as dark.
bool is_light(int pc_color) { return pc_color == 2 || pc_color == 3 || pc_color >= 6; }

}  // namespace

int ansi_color(int pc_color) {
  return (pc_color & 0x0A) | ((pc_color & 1) << 2) | ((pc_color & 4) >> 2);
}

CellStyle cell_style(uint8_t attr, ColorMode mode) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellStyle style;
  style.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColorMode::kSixteen:
      style.fg = ansi_color(fg);
      style.bg = ansi_color(bg);
      break;
    case ColorMode::kEight:
      style.fg = ansi_color(fg & 7);
      style.bg = ansi_color(bg);
      style.bold = (fg & 8) != 0;
      break;
    case ColorMode::kMono:
      style.bold = (fg & 8) != 0;
      style.reverse = is_light(bg);
      break;
  }
  return style;
}

}  // namespace platform
