#ifndef PLATFORM_FILES_TEXT_CHECK_H_
#define PLATFORM_FILES_TEXT_CHECK_H_

#include <string>
#include <string_view>

namespace platform {

// Whether bytes are text to be edited as text: the text ends at the first
// Ctrl+Z (0x1A); a NUL byte before it raises platform_error kNotTextFile, a
// UTF-8 byte-order mark at the start kUtf8TextFile, both naming `name`.
// Every other byte is text.
void check_text(std::string_view bytes, const std::string& name);

// The same for an open file, read from its start without moving its
// position. Raises 7000 + DOS error when it cannot be read.
void check_text_file(int fd, const std::string& name);

}  // namespace platform

#endif  // PLATFORM_FILES_TEXT_CHECK_H_
