#ifndef PLATFORM_BASE_ERROR_H_
#define PLATFORM_BASE_ERROR_H_

#include <exception>
#include <string>

#include "platform/base/error_codes.h"

namespace platform {

// A broken rule of a platform operation. Ordinary failure is a false result,
// never this exception.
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
