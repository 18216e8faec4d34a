/*
 * Gives error codes their wording, both for the exception's own message and for the report of an
 * uncaught error. Both go through make_message, so they read alike.
 */
#include "platform/base/error.h"

#include <map>

namespace platform {

namespace {

// The texts of every layer's codes, by number.
const std::map<int, const char*>& error_texts() {
#define PLATFORM_ERROR_TEXT(name, number, text) {name, text},
  // Built at the first call and kept from then on, so later look-ups share one map.
  static const std::map<int, const char*> texts = {
      PLATFORM_WINDOW_ERRORS(PLATFORM_ERROR_TEXT)  //
      PLATFORM_FILE_ERRORS(PLATFORM_ERROR_TEXT)    //
      PLATFORM_DB_ERRORS(PLATFORM_ERROR_TEXT)      //
  };
#undef PLATFORM_ERROR_TEXT
  return texts;
}

std::string make_message(int code, const std::string& detail) {
  // Code 7002 with detail "mail.mbx" gives "error 7002: file not found (mail.mbx)"; an unknown
  // code without detail gives only its number.
  std::string message = "error " + std::to_string(code);
  std::string text = error_text(code);
  if (!text.empty()) message += ": " + text;
  if (!detail.empty()) message += " (" + detail + ")";
  return message;
}

}  // namespace

// The message is built from the members, since detail has been moved from by then; this relies on
// message_ being declared last.
platform_error::platform_error(int code, std::string detail, int system_error)
    : code_(code),
      detail_(std::move(detail)),
      system_error_(system_error),
      message_(make_message(code_, detail_)) {}

std::string error_text(int code) {
  auto it = error_texts().find(code);
  return it == error_texts().end() ? "" : it->second;
}

std::string error_report(const platform_error& error) {
  return "\nProgram stopped by " + make_message(error.code(), error.detail()) + "\n";
}

}  // namespace platform
