/*
 * Turns a program's file names into paths on disk and works on whole files there. Deleting and
 * renaming resolve the old name through existing_or_raise, so a missing or ambiguous name stops
 * them before the disk is changed. Reading hands its errors back in the Result, while writing goes
 * through a FileReplacement, which leaves the old file standing until commit. The program's folder
 * and the current directory go the other way, from disk bytes to code-page-437 text.
 */
#include "platform/files/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/base/error.h"
#include "platform/base/scope_exit.h"
#include "platform/files/dos_errors.h"
#include "platform/files/file_directory.h"
#include "platform/files/file_replacement.h"
#include "platform/files/name_charset.h"
#include "platform/files/open_file.h"
#include "platform/files/pc_names.h"

namespace platform {

namespace {

std::string existing_or_raise(const FileName& name) {
  ResolvedName resolved = resolve_name(name);
  if (resolved.ambiguous) throw platform_error(kAmbiguousFileName, resolved.path);
  if (!resolved.exists) raise_file_error(ENOENT, resolved.path);
  return resolved.path;
}

}  // namespace

bool file_exists(const FileName& name) {
  std::optional<std::string> path = find_existing(name);
  struct stat st;
  // stat follows symbolic links, so a link whose file is gone does not count as existing.
  return path && stat(path->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void delete_file(const FileName& name) {
  std::string path = existing_or_raise(name);
  struct stat st;
  // lstat looks at the name itself: a symbolic link to a directory is not refused here, and unlink
  // then removes the link, not the directory.
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw platform_error(kDosAccessDenied, path);
  if (::unlink(path.c_str()) != 0) raise_file_error(errno, path);
}

void rename_file(const FileName& old_name, const FileName& new_name) {
  std::string from = existing_or_raise(old_name);
  std::string to = name_for_writing(new_name);
  struct stat a, b;
  if (lstat(to.c_str(), &b) == 0) {
    bool same = lstat(from.c_str(), &a) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (!same) throw platform_error(kDosAccessDenied, to);
    // Only the letter case changes.
    std::string given =
        new_name.is_on_disk() ? new_name.text() : name_to_disk(posix_name(new_name.text()));
    if (::rename(from.c_str(), given.c_str()) != 0) raise_file_error(errno, given);
    return;
  }
  // The lstat above cannot see a file created a moment later; this call refuses that one too, and
  // EEXIST becomes the same "access denied".
  if (rename_no_replace(from, to) != 0) {
    if (errno == EEXIST) throw platform_error(kDosAccessDenied, to);
    raise_file_error(errno, to);
  }
}

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                      static_cast<unsigned long long>(st.st_ino)};
}

Result<std::string> read_file_text(const FileName& name) {
  Result<std::string> path = path_for_reading(name);
  if (!path) return path.error();
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file_error(errno, *path);
  ScopeExit close_file([fd] { ::close(fd); });
  std::string raw;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return file_error(errno, *path);
    if (n == 0) break;
    raw.append(buffer, static_cast<size_t>(n));
  }
  // The text is cut before the line ends are converted, so nothing behind the first Ctrl-Z counts,
  // even if more text follows.
  size_t ctrl_z = raw.find('\x1A');
  if (ctrl_z != std::string::npos) raw.resize(ctrl_z);
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // A CR goes only when an LF comes directly after it: "a\r\nb\rc" becomes "a\nb\rc", and of
    // "\r\r\n" the first CR stays.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text.push_back(raw[i]);
  }
  return text;
}

void write_text_lines(OpenFile& out, std::string_view text) {
  size_t start = 0;
  // start may equal the size: for "a\n" the second turn finds no LF, writes an empty rest and
  // stops, so no extra line end is added. "a\nb" gives "a", CR LF, "b".
  while (start <= text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      out.write_text(text.substr(start));
      break;
    }
    out.write_text(text.substr(start, lf - start));
    out.new_line();
    start = lf + 1;
  }
}

void write_file_text(const FileName& name, std::string_view text) {
  FileReplacement replacement(name);
  write_text_lines(replacement.file(), text);
  replacement.commit();
}

std::optional<std::string> search_file(std::string_view directories, std::string_view name) {
  for (const std::string& dir : directory_list(directories)) {
    // Joined without a separator, so each entry of directory_list has to bring its own.
    std::string candidate = dir + std::string(name);
    if (file_exists(candidate)) return full_path(candidate);
  }
  return std::nullopt;
}

std::optional<std::string> program_path() {
  char buffer[PATH_MAX];
  // readlink puts no NUL at the end, so the string is built from the count it returns.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::nullopt;
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::nullopt;
  return name_from_disk(path.substr(0, slash + 1));
}

std::string current_directory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) raise_file_error(errno, ".");
  return name_from_disk(buffer);
}

}  // namespace platform
