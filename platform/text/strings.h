#ifndef PLATFORM_TEXT_STRINGS_H_
#define PLATFORM_TEXT_STRINGS_H_

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// String operations of the platform. Texts are code-page-437 byte strings;
// positions given to and returned by these operations count from 1.
namespace platform {

std::string concat(std::string_view a, std::string_view b);

int str_length(std::string_view text);

// Splits off the first n characters; fails when the text is shorter.
bool front_str(int n, std::string_view text, std::string* front, std::string* rest);

// 1-based position of the first occurrence; nothing when absent.
std::optional<int> search_char(std::string_view text, char c);
std::optional<int> search_string(std::string_view text, std::string_view part);

// A decimal integer of the 16-bit signed range: blanks around it and a
// leading minus sign are allowed; anything else fails.
std::optional<int> str_to_int(std::string_view text);

std::string int_to_str(int value);

// Upper case in code page 437, accented letters included.
uint8_t to_upper(uint8_t c);
std::string to_upper(std::string_view text);
uint8_t to_lower(uint8_t c);

// Replaces each "%" of the format, in order, with the next argument; a "%"
// without an argument left stays as it is.
std::string format_text(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace platform

#endif  // PLATFORM_TEXT_STRINGS_H_
