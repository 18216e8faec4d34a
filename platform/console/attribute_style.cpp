/*
 * Splits a PC attribute byte into its foreground and background, then maps them to an ANSI style
 * for the terminal's colour mode; pc_rgb() gives the same colours as RGB.
 */
#include "platform/console/attribute_style.h"

namespace platform {

namespace {

// Green, cyan, brown and light grey read as light; black, blue, red and
// magenta as dark.
bool is_light(int pc_color) { return pc_color == 2 || pc_color == 3 || pc_color >= 6; }

}  // namespace

int ansi_color(int pc_color) {
  // Green (bit 1) and intensity (bit 3) stay put while bits 0 and 2 change places: brown, 6,
  // becomes 2 | 0 | 1 = 3.
  return (pc_color & 0x0A) | ((pc_color & 1) << 2) | ((pc_color & 4) >> 2);
}

PcColors pc_colors(uint8_t attr, bool bright_background) {
  return {attr & 0x0F, (attr >> 4) & (bright_background ? 0x0F : 0x07)};
}

CellStyle cell_style(uint8_t attr, ColorMode mode) {
  const auto [fg, bg] = pc_colors(attr, false);
  CellStyle style;
  style.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColorMode::kSixteen:
      style.fg = ansi_color(fg);
      style.bg = ansi_color(bg);
      break;
    case ColorMode::kEight:
      // Intensity moves into bold, which leaves 0-7: attribute 0x1E has foreground 14, so it shows
      // as ansi_color(6) = 3 in bold on ansi_color(1) = 4.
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

Rgb pc_rgb(int pc_color) {
  static constexpr Rgb kColors[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  };
  return kColors[pc_color & 0x0F];
}

}  // namespace platform
