#ifndef PLATFORM_FILES_DOS_ERRORS_H_
#define PLATFORM_FILES_DOS_ERRORS_H_

#include <string_view>

#include "platform/base/error.h"

namespace platform {

// File services report failures as platform_error 7000 + a DOS error
// number, the codes the programs were written against (kDos..., their
// numbers and texts in base/error_codes.h). This maps an errno value to its
// code.
int file_error_code(int errno_value);

// platform_error(file_error_code(errno_value)), naming the file and keeping
// errno_value as its system_error. A missing file (ENOENT) whose directory
// is missing too is "path not found" (kDosPathNotFound) rather than "file
// not found", as on the PC.
platform_error file_error(int errno_value, std::string_view name);
// Raises that error.
[[noreturn]] void raise_file_error(int errno_value, std::string_view name);

}  // namespace platform

#endif  // PLATFORM_FILES_DOS_ERRORS_H_
