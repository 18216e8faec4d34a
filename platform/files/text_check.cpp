#include "platform/files/text_check.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/error.h"
#include "platform/files/dos_errors.h"

namespace platform {

namespace {

constexpr char kCtrlZ = '\x1A';
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The bytes up to the first Ctrl+Z; false (with *ended) once it was seen.
bool check_piece(std::string_view piece, const std::string& name, bool* ended) {
  const size_t end = piece.find(kCtrlZ);
  const std::string_view text = piece.substr(0, end);
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
    throw platform_error(kNotTextFile, name);
  }
  *ended = end != std::string_view::npos;
  return !*ended;
}

}  // namespace

void check_text(std::string_view bytes, const std::string& name) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) throw platform_error(kUtf8TextFile, name);
  bool ended = false;
  check_piece(bytes, name, &ended);
}

void check_text_file(int fd, const std::string& name) {
  char buffer[64 * 1024];
  off_t offset = 0;
  bool ended = false;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise_file_error(errno, name);
    if (n == 0) return;
    const std::string_view piece(buffer, static_cast<size_t>(n));
    if (offset == 0 && piece.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
      throw platform_error(kUtf8TextFile, name);
    }
    if (!check_piece(piece, name, &ended)) return;
    offset += n;
  }
}

}  // namespace platform
