#ifndef PLATFORM_TEXT_CP437_H_
#define PLATFORM_TEXT_CP437_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode glyph the PC shows for a code-page-437 byte. Control codes show
// as the PC shows them (1 is a smiling face, 127 a house); 0 shows as a blank.
char32_t cp437_glyph(uint8_t byte);

// The code-page-437 byte whose glyph is the code point, if the code page has one.
// Besides the glyph table, the ASCII control characters map to themselves.
std::optional<uint8_t> cp437_from_unicode(char32_t code_point);

// Appends the UTF-8 form of a code point.
void append_utf8(char32_t code_point, std::string* out);

// A code-page-437 text as UTF-8, every byte as its glyph (no control characters
// ever come out, except line feeds when keep_newlines is set).
std::string cp437_to_utf8(std::string_view text, bool keep_newlines = false);

// Upper and lower case in code page 437, including its accented letters
// (ä/Ä, ö/Ö, ü/Ü, é/É, å/Å, æ/Æ, ñ/Ñ, ç/Ç).
uint8_t cp437_upper(uint8_t byte);
uint8_t cp437_lower(uint8_t byte);

}  // namespace platform

#endif  // PLATFORM_TEXT_CP437_H_
