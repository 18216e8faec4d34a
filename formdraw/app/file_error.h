#ifndef FORMDRAW_APP_FILE_ERROR_H_
#define FORMDRAW_APP_FILE_ERROR_H_

#include <string>
#include <string_view>

#include "platform/base/error.h"
#include "platform/platform.h"

namespace formdraw {

// The message a failed save or load writes into the current window, first.
inline constexpr char kFileErrorMessage[] = ">> File error";

// Why a file could not be used, in plain words ("permission denied", "no
// such folder").
std::string file_error_reason(const platform::platform_error& error);

// The line under the message: the file the error names and the reason
// ("dd.dat: permission denied"); a name too long for `width` columns is cut
// at its start, which "..." then stands for.
std::string file_error_line(const platform::platform_error& error, int width);

// Writes ">> File error" and, on the next line, what file_error_line says,
// in the current window, and waits for a key. Always false, the result of
// the step that failed.
bool show_file_error(platform::Platform& p, const platform::platform_error& error);

// The same with `line` under the message.
bool show_file_error_text(platform::Platform& p, std::string_view line);

}  // namespace formdraw

#endif  // FORMDRAW_APP_FILE_ERROR_H_
