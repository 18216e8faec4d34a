/*
 * Checks code page 437 against Unicode in both directions, the UTF-8 made from it, and upper and
 * lower case on single bytes. Tables hold the expected pairs.
 */
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Cp437Test, EveryByteComesBackFromItsGlyph) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(cp437_from_unicode(cp437_glyph(static_cast<uint8_t>(b))), b) << b;
  }
  // 0 shows as a blank, which is the byte 32 again.
  EXPECT_EQ(cp437_glyph(0), U' ');
  EXPECT_EQ(cp437_from_unicode(U' '), 0x20);
}

TEST(Cp437Test, GlyphsAndCodePoints) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {'A', U'A', "A"},
      {0x01, U'\u263A', "\xE2\x98\xBA"},  // the smiling face
      {0x7F, U'\u2302', "\xE2\x8C\x82"},  // the house
      {0x84, U'\u00E4', "\xC3\xA4"},      // ä
      {0xAE, U'\u00AB', "\xC2\xAB"},      // «
      {0xAF, U'\u00BB', "\xC2\xBB"},      // »
      {0xC9, U'\u2554', "\xE2\x95\x94"},  // the double frame's top-left corner
      {0xE1, U'\u00DF', "\xC3\x9F"},      // ß
      {0xFF, U'\u00A0', "\xC2\xA0"},      // the no-break space
  };
  for (const Case& c : cases) {
    // int{} makes a failure print the byte's number instead of a raw character.
    EXPECT_EQ(cp437_glyph(c.byte), c.glyph) << int{c.byte};
    EXPECT_EQ(cp437_to_utf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int{c.byte};
  }
}

TEST(Cp437Test, ControlCharactersMapToThemselvesAndOthersToNothing) {
  // Two code points can share a byte: U+007F gives 0x7F, and so does that byte's own glyph,
  // U+2302.
  for (char32_t c : {U'\x00', U'\x07', U'\n', U'\x1B', U'\x7F'}) {
    EXPECT_EQ(cp437_from_unicode(c), static_cast<uint8_t>(c)) << static_cast<int>(c);
  }
  // No look-alike is put in: U+00C0 must not turn into a plain A.
  for (char32_t c : {U'\u20AC', U'\u00C0', U'\u4E2D', U'\U0001F600'}) {
    EXPECT_FALSE(cp437_from_unicode(c)) << static_cast<int>(c);
  }
}

TEST(Cp437Test, ToUtf8ShowsControlBytesUnlessLineFeedsAreKept) {
  const std::string text = "a\nb\x01";
  // Split in two because a hex escape takes every hex digit that follows, so the b would join
  // \x99.
  EXPECT_EQ(cp437_to_utf8(text),
            "a\xE2\x97\x99"
            "b\xE2\x98\xBA");
  EXPECT_EQ(cp437_to_utf8(text, true), "a\nb\xE2\x98\xBA");
}

TEST(Cp437Test, UpperAndLowerCase) {
  struct Case {
    uint8_t lower;
    uint8_t upper;
  };
  // No fixed distance links the cases: 'a' to 'A' goes down 32, 0x84 to 0x8E goes up 10, and 0x91
  // to 0x92 goes up 1.
  const std::vector<Case> pairs = {
      {'a', 'A'},   {'m', 'M'},   {'z', 'Z'},   {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A},
      {0x82, 0x90}, {0x86, 0x8F}, {0x91, 0x92}, {0xA4, 0xA5}, {0x87, 0x80},
  };
  for (const Case& c : pairs) {
    EXPECT_EQ(cp437_upper(c.lower), c.upper) << int{c.lower};
    EXPECT_EQ(cp437_lower(c.upper), c.lower) << int{c.upper};
    EXPECT_EQ(cp437_upper(c.upper), c.upper) << int{c.upper};
    EXPECT_EQ(cp437_lower(c.lower), c.lower) << int{c.lower};
  }
  // Bytes next to the letters, and letters without a partner, stay.
  for (int b : {0x40, 0x5B, 0x60, 0x7B, 0x31, 0x20, 0x00, 0xE1, 0x85, 0xFF}) {
    // 0x40, 0x5B, 0x60 and 0x7B border the two ASCII letter ranges, which catches a limit that is
    // off by one.
    EXPECT_EQ(cp437_upper(static_cast<uint8_t>(b)), b) << b;
    EXPECT_EQ(cp437_lower(static_cast<uint8_t>(b)), b) << b;
  }
}

}  // namespace
}  // namespace platform
