#ifndef PLATFORM_PROGRAM_H_
#define PLATFORM_PROGRAM_H_

#include <functional>

#include "platform/platform.h"

namespace platform {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitError = 2;

// Runs a program's main sequence and ends it as the platform does: a main
// sequence that fails ends with "\nProgram terminated with fail" (status 1),
// an uncaught platform_error with the platform's error report (status 2), a
// normal end with status 0.
int run_main_sequence(Platform& platform, const std::function<bool()>& main_sequence);

}  // namespace platform

#endif  // PLATFORM_PROGRAM_H_
