#ifndef PLATFORM_CONSOLE_ATTRIBUTE_STYLE_H_
#define PLATFORM_CONSOLE_ATTRIBUTE_STYLE_H_

#include <cstdint>

namespace platform {

// How many colours the terminal can show, as far as we use them.
enum class ColorMode {
  kMono,     // none, or NO_COLOR is set
  kEight,    // the 8 ANSI colours; intensity shows as bold
  kSixteen,  // the 16 ANSI colours
};

// How a PC attribute byte looks on a terminal. Colours are ANSI numbers
// (0-15), -1 in mono mode.
struct CellStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

// The ANSI number of a PC colour: the PC counts blue as bit 0 and red as bit 2,
// ANSI the other way round.
int ansi_color(int pc_color);

// The style of an attribute byte (low nibble foreground, bits 4-6 background,
// bit 7 blink). Without colours a light background becomes reverse video.
CellStyle cell_style(uint8_t attr, ColorMode mode);

}  // namespace platform

#endif  // PLATFORM_CONSOLE_ATTRIBUTE_STYLE_H_
