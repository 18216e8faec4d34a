#ifndef PLATFORM_FILES_DOS_ERRORS_H_
#define PLATFORM_FILES_DOS_ERRORS_H_

#include <string_view>

namespace platform {

// File services report failures as platform_error 7000 + a DOS error
// number, the codes the programs were written against. This maps an errno
// value to its DOS error number (the table is in dos_errors.cpp).
int dos_error_for_errno(int errno_value);

// Raises platform_error(7000 + DOS error) for errno_value, naming the file.
// A missing file (ENOENT) whose directory is missing too is "path not found"
// (3) rather than "file not found" (2), as on the PC.
[[noreturn]] void raise_file_error(int errno_value, std::string_view name);

}  // namespace platform

#endif  // PLATFORM_FILES_DOS_ERRORS_H_
