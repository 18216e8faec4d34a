#ifndef PLATFORM_BASE_ERROR_H_
#define PLATFORM_BASE_ERROR_H_

#include <exception>
#include <string>

#include "platform/base/error_codes.h"

namespace platform {

// A broken rule of a platform operation, or a failure of the system under
// it, with its code (error_codes.h). An operation whose failure is one of
// its ordinary answers returns it instead (result.h; docs/ARCHITECTURE.md,
// "Failures").
class platform_error : public std::exception {
 public:
  // `system_error`: the errno value behind a file error, 0 when none.
  explicit platform_error(int code, std::string detail = "", int system_error = 0);

  int code() const { return code_; }
  const std::string& detail() const { return detail_; }
  int system_error() const { return system_error_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int code_;
  std::string detail_;
  int system_error_;
  std::string message_;
};

// A short text saying what an error code means, from the tables of
// error_codes.h ("" when the code is unknown).
std::string error_text(int code);

// The platform's error report for an error that no operation caught.
std::string error_report(const platform_error& error);

}  // namespace platform

#endif  // PLATFORM_BASE_ERROR_H_
