#ifndef PLATFORM_CONSOLE_TERMINAL_CHARSET_H_
#define PLATFORM_CONSOLE_TERMINAL_CHARSET_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The character set the terminal speaks, as the user's locale (LC_ALL,
// LC_CTYPE, LANG) names it. UTF-8 unless the locale names an 8-bit character
// set such as ISO-8859-1; the C locale says nothing about the terminal and
// keeps UTF-8. In an 8-bit set a glyph goes out as its byte there, or as a
// plain substitute, and never as a byte from 0x80 to 0x9F, which an 8-bit
// terminal reads as a control.
class TerminalCharset {
 public:
  static TerminalCharset from_locale();
  static TerminalCharset utf8_charset() { return TerminalCharset(); }

  bool utf8() const { return codeset_.empty(); }
  const std::string& codeset() const { return codeset_; }

  // What the terminal is sent for a code-page-437 byte (its glyph).
  const std::string& glyph(uint8_t cp437) const { return glyphs_[cp437]; }
  // Code-page-437 text as the terminal's text; line feeds are kept when asked,
  // every other byte shows as its glyph.
  std::string text(std::string_view cp437, bool keep_newlines = false) const;
  // For an 8-bit set: the code-page-437 byte each terminal byte from 0x80 up
  // stands for, 0 where the code page has none.
  const std::array<uint8_t, 128>& input_bytes() const { return input_; }

 private:
  TerminalCharset();
  explicit TerminalCharset(const std::string& codeset);

  std::string codeset_;  // "" for UTF-8
  std::array<std::string, 256> glyphs_;
  std::array<uint8_t, 128> input_{};
};

// A plain ASCII stand-in for a glyph a character set lacks: lines and corners
// of frames as - | +, shades and blocks as #, anything else as ?.
char glyph_substitute(char32_t code_point);

}  // namespace platform

#endif  // PLATFORM_CONSOLE_TERMINAL_CHARSET_H_
