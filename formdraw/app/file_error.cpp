#include "formdraw/app/file_error.h"

#include <algorithm>

#include "formdraw/kit/read_key.h"
#include "platform/files/name_charset.h"

namespace formdraw {

namespace {

constexpr char kCut[] = "...";

}  // namespace

std::string file_error_reason(const platform::platform_error& error) {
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
    default: {
      const std::string text = platform::error_text(error.code());
      return text.empty() ? "error " + std::to_string(error.code()) : text;
    }
  }
}

std::string file_error_line(const platform::platform_error& error, int width) {
  const std::string reason = ": " + file_error_reason(error);
  std::string name = platform::name_from_disk(error.detail());
  const int room = std::max(0, width - static_cast<int>(reason.size()));
  if (static_cast<int>(name.size()) > room) {
    const size_t keep = static_cast<size_t>(std::max(0, room - static_cast<int>(sizeof kCut - 1)));
    name = kCut + name.substr(name.size() - keep);
  }
  return name + reason;
}

bool show_file_error(platform::Platform& p, const platform::platform_error& error) {
  p.write_text(kFileErrorMessage);
  p.new_line();
  const platform::Window& w = p.windows().current();
  p.write_text(file_error_line(error, w.inner_cols() - p.get_cursor().col - 1));
  read_key(p);
  return false;
}

}  // namespace formdraw
