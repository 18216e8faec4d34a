#ifndef PLATFORM_FILES_NAME_CHARSET_H_
#define PLATFORM_FILES_NAME_CHARSET_H_

#include <string>
#include <string_view>

// File names inside the programs are code-page-437 texts, like every other
// text; on the file system they are bytes in the locale's character set
// (UTF-8 on a UTF-8 system). These convert where the two meet.
namespace platform {

// What stands on the screen for a character of a name that code page 437
// cannot show, or for bytes that are not valid in the locale's set. A "?"
// typed back is a wildcard, so it never names another file by accident.
inline constexpr char kNameSubstitute = '?';

// A name's code-page-437 text in the locale's character set. ASCII stays as
// it is; a character that the set lacks keeps its code-page-437 byte.
std::string name_to_disk(std::string_view text);

// A name as the file system spells it, as code-page-437 text for the
// screen: each character the code page lacks, and each byte that is not
// valid in the locale's set, becomes kNameSubstitute.
std::string name_from_disk(std::string_view bytes);

// A folder or file name read from a settings file: valid UTF-8 that is not
// plain ASCII is taken as UTF-8, any other text as code page 437. The result
// is code-page-437 text (kNameSubstitute where the code page lacks a
// character).
std::string settings_name(std::string_view text);

// Whether the locale's character set is UTF-8 (the environment's LC_ALL,
// LC_CTYPE or LANG, read once).
bool names_in_utf8();

}  // namespace platform

#endif  // PLATFORM_FILES_NAME_CHARSET_H_
