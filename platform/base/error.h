#ifndef PLATFORM_BASE_ERROR_H_
#define PLATFORM_BASE_ERROR_H_

#include <exception>
#include <string>

namespace platform {

// Error codes raised by the platform's services. Codes from 7000 up are
// 7000 plus a DOS error number (see files/dos_errors.h).
inline constexpr int kWindowOffScreen = 1201;
inline constexpr int kCursorOutsideWindow = 1202;
inline constexpr int kNoSuchWindow = 1203;
inline constexpr int kNoWindowToRemove = 1209;
// A line of a table file (load_table_file) that is not a record.
inline constexpr int kTableFileSyntax = 1130;
// A name that several files match without regard to letter case, none of
// them exactly (files/pc_names.h).
inline constexpr int kAmbiguousFileName = 1140;

// A broken rule of a platform operation. Ordinary failure is a false result,
// never this exception.
class platform_error : public std::exception {
 public:
  explicit platform_error(int code, std::string detail = "");

  int code() const { return code_; }
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int code_;
  std::string detail_;
  std::string message_;
};

// A short text saying what an error code means ("" when the code is unknown).
std::string error_text(int code);

// The platform's error report for an error that no operation caught.
std::string error_report(const platform_error& error);

}  // namespace platform

#endif  // PLATFORM_BASE_ERROR_H_
