#include "platform/console/attribute_style.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(AttributeStyle, PcColoursBecomeAnsiWithRedAndBlueSwapped) {
  // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey, +8 bright.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansi_color(pc), expected[pc]) << pc;
}

TEST(AttributeStyle, AttributesInEachColourMode) {
  struct Case {
    uint8_t attr;
    ColorMode mode;
    CellStyle style;
  } cases[] = {
      // fg, bg, bold, blink, reverse
      {0x07, ColorMode::kSixteen, {7, 0, false, false, false}},
      {0x17, ColorMode::kSixteen, {7, 4, false, false, false}},   // white on blue
      {0x4E, ColorMode::kSixteen, {11, 1, false, false, false}},  // yellow on red
      {0x8F, ColorMode::kSixteen, {15, 0, false, true, false}},   // blink
      {0xF0, ColorMode::kSixteen, {0, 7, false, true, false}},    // bit 7 is blink, not bright
      {0x0F, ColorMode::kEight, {7, 0, true, false, false}},      // intensity becomes bold
      {0x4E, ColorMode::kEight, {3, 1, true, false, false}},
      {0x71, ColorMode::kEight, {4, 7, false, false, false}},
      {0x07, ColorMode::kMono, {-1, -1, false, false, false}},
      {0x70, ColorMode::kMono, {-1, -1, false, false, true}},  // light background: reversed
      {0x30, ColorMode::kMono, {-1, -1, false, false, true}},
      {0x42, ColorMode::kMono, {-1, -1, false, false, false}},  // red is dark
      {0x17, ColorMode::kMono, {-1, -1, false, false, false}},
      {0x1F, ColorMode::kMono, {-1, -1, true, false, false}},
      {0xF0, ColorMode::kMono, {-1, -1, false, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_style(c.attr, c.mode), c.style)
        << "attribute " << int(c.attr) << " mode " << int(c.mode);
  }
}

TEST(AttributeStyle, BitSevenBlinksOrBrightensTheBackground) {
  struct Case {
    uint8_t attr;
    PcColors blinking;  // bit 7 left to blink: the dark background only
    PcColors bright;    // bit 7 as the background's intensity
  } cases[] = {
      {0x42, {2, 4}, {2, 4}},   {0xC2, {2, 4}, {2, 12}},  {0xF0, {0, 7}, {0, 15}},
      {0x8F, {15, 0}, {15, 8}}, {0x7F, {15, 7}, {15, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc_colors(c.attr, false), c.blinking) << "attribute " << int(c.attr);
    EXPECT_EQ(pc_colors(c.attr, true), c.bright) << "attribute " << int(c.attr);
  }
}

}  // namespace
}  // namespace platform
