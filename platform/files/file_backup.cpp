#include "platform/files/file_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/base/scope_exit.h"
#include "platform/files/dos_errors.h"
#include "platform/files/file_directory.h"
#include "platform/files/file_replacement.h"
#include "platform/files/pc_names.h"

namespace platform {

namespace {

// Errors of link(2) that say the file system has no hard links here.
bool no_links_here(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK ||
         error == ENOSYS;
}

// A free name beside `target` for the link that is then renamed onto it.
std::string link_name_for(const std::string& target) {
  static std::mt19937_64 random{std::random_device{}()};
  return directory_of(target) + "/.bak." + std::to_string(getpid()) + "." +
         std::to_string(random() % 1000000) + ".lnk";
}

// Links `from` (following a symbolic link, so the data is what is kept) to
// `to` in one step. False when the file system has no hard links.
bool link_over(const std::string& from, const std::string& to) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = link_name_for(to);
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      if (no_links_here(errno)) return false;
      raise_file_error(errno, to);
    }
    if (::rename(temp.c_str(), to.c_str()) != 0) {
      const int error = errno;
      ::unlink(temp.c_str());
      raise_file_error(error, to);
    }
    // When `to` was a name of the same file already, rename leaves both.
    ::unlink(temp.c_str());
    sync_directory(directory_of(to));
    return true;
  }
  raise_file_error(EEXIST, to);
}

}  // namespace

void copy_file(const FileName& name, const FileName& copy) {
  const std::string from = name_for_reading(name);
  ResolvedName file = resolve_name(FileName::on_disk(from));
  if (!file.exists) raise_file_error(ENOENT, file.path);
  const std::string to = name_for_writing(copy);
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) raise_file_error(errno, from);
  ScopeExit close_input([in] { ::close(in); });
  FileReplacement replacement(to);
  char buffer[64 * 1024];
  while (true) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise_file_error(errno, from);
    if (n == 0) break;
    replacement.file().write_text(std::string_view(buffer, static_cast<size_t>(n)));
  }
  replacement.commit();
}

void backup_file(const FileName& name, const FileName& backup) {
  ResolvedName file = resolve_name(FileName::on_disk(name_for_reading(name)));
  if (!file.exists) raise_file_error(ENOENT, file.path);
  const std::string to = name_for_writing(backup);
  if (!link_over(file.path, to)) copy_file(FileName::on_disk(file.path), FileName::on_disk(to));
}

}  // namespace platform
