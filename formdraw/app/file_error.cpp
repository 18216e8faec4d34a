/*
 * Words a platform_error as one line, the file's name and then the reason, fitted to the room a
 * window has, and shows it until a key is pressed. Both public show functions pass a line-making
 * callback to show_file_error_with, because the room is known only once the headline is out and
 * the cursor stands on the next line.
 */
#include "formdraw/app/file_error.h"

#include <algorithm>
#include <cerrno>
#include <functional>

#include "formdraw/kit/read_key.h"
#include "platform/files/name_charset.h"

namespace formdraw {

namespace {

constexpr char kCut[] = "...";

}  // namespace

std::string file_error_reason(const platform::platform_error& error) {
  // These errno values are tried before the DOS code, so an error that carries one of them is
  // worded by it whatever its code says.
  switch (error.system_error()) {
    case ENAMETOOLONG:
      return "name too long";
    case EISDIR:
      return "is a folder";
    case ELOOP:
      return "too many symbolic links";
    default:
      break;
  }
  switch (error.code()) {
    case platform::kDosFileNotFound:
      return "no such file";
    case platform::kDosPathNotFound:
      return "no such folder";
    case platform::kDosAccessDenied:
      return "permission denied";
    case platform::kDosWriteProtected:
      return "disk is write protected";
    case platform::kDosDiskFull:
      return "disk full";
    case platform::kAmbiguousFileName:
      return "several files match, in other letter cases";
    case platform::kNotTextFile:
      return "not a text file";
    case platform::kUtf8TextFile:
      return "a UTF-8 file; layouts are code page 437 text";
    default: {
      const std::string text = platform::error_text(error.code());
      // A code without a text still gives the user its number.
      return text.empty() ? "error " + std::to_string(error.code()) : text;
    }
  }
}

std::string file_error_line(const platform::platform_error& error, int width) {
  const std::string reason = ": " + file_error_reason(error);
  std::string name = platform::name_from_disk(error.detail());
  // The reason is kept whole and the name gives way. With width 30, ": permission denied" takes
  // 19, leaving room for 11: "addresses.scr" (13) keeps its last 8 characters and shows as
  // "...sses.scr".
  const int room = std::max(0, width - static_cast<int>(reason.size()));
  if (static_cast<int>(name.size()) > room) {
    const size_t keep = static_cast<size_t>(std::max(0, room - static_cast<int>(sizeof kCut - 1)));
    name = kCut + name.substr(name.size() - keep);
  }
  return name + reason;
}

namespace {

// ">> File error", then on the next line what `line` makes of the room.
bool show_file_error_with(platform::Platform& p, const std::function<std::string(int)>& line) {
  p.write_text(kFileErrorMessage);
  p.new_line();
  const platform::Window& w = p.windows().current();
  p.write_text(line(w.inner_cols() - p.get_cursor().col - 1));
  read_key(p);
  return false;
}

}  // namespace

bool show_file_error(platform::Platform& p, const platform::platform_error& error) {
  return show_file_error_with(p, [&error](int width) { return file_error_line(error, width); });
}

bool show_file_error_text(platform::Platform& p, std::string_view line) {
  return show_file_error_with(p, [line](int width) {
    // A negative width, cast to size_t unclamped, would become huge and let the whole line
    // through.
    return std::string(line.substr(0, static_cast<size_t>(std::max(0, width))));
  });
}

}  // namespace formdraw
