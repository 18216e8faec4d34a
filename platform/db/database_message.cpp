#include "platform/db/database_message.h"

#include "platform/base/error_codes.h"
#include "platform/db/server_name.h"

namespace platform {

namespace {

// The codes whose texts speak of a file, as a server mailbox says them.
struct ServerWording {
  int code;
  const char* text;
};
constexpr ServerWording kServerWordings[] = {
    {kDbFileNotFound, "mailbox not found"},
    {kDbFileExists, "mailbox exists"},
    {kDbNotADatabase, "not a mailbox"},
    {kDbDamaged, "mailbox damaged"},
};

}  // namespace

std::string database_error_text(std::string_view name, int code) {
  if (is_server_name(name)) {
    for (const ServerWording& wording : kServerWordings) {
      if (wording.code == code) return wording.text;
    }
  }
  std::string text = error_text(code);
  return text.empty() ? "database failure" : text;
}

std::string database_error_line(std::string_view name, const platform_error& error) {
  const std::string shown = shown_database_name(name);
  std::string line = shown + ": " + database_error_text(name, error.code()) + " (error " +
                     std::to_string(error.code()) + ")";
  // A file's detail is its own name again, or a word of the engine's.
  if (is_server_name(name) && !error.detail().empty() && error.detail() != shown) {
    line += ": " + error.detail();
  }
  return line;
}

}  // namespace platform
