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

// The PC colours (0-15) of an attribute byte: the low nibble is the
// foreground, bits 4-6 the background. Bit 7 blinks on a terminal, and the
// background then has the 8 dark colours only; with `bright_background` it
// gives the background its intensity instead, as a picture of the screen
// shows it.
struct PcColors {
  int fg = 0;
  int bg = 0;
  bool operator==(const PcColors&) const = default;
};
PcColors pc_colors(uint8_t attr, bool bright_background);

// The style of an attribute byte on a terminal (bit 7 blinks). Without
// colours a light background becomes reverse video.
CellStyle cell_style(uint8_t attr, ColorMode mode);

// The colour the PC shows for each of its 16 colours (the dark ones at two
// thirds, brown with half its green, the bright ones a third lighter).
struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};
Rgb pc_rgb(int pc_color);

}  // namespace platform

#endif  // PLATFORM_CONSOLE_ATTRIBUTE_STYLE_H_
