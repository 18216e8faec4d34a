/*
 * Splits a path, syncs a directory's entries and renames without replacing, each on a path already
 * in the file system's bytes. The sync raises its failures, while the rename leaves errno for its
 * caller to judge.
 */
#include "platform/files/file_directory.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_errors.h"

namespace platform {

std::string directory_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void sync_directory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  // Saved before close, which may set errno itself.
  const int error = errno;
  ::close(fd);
  if (!synced) raise_file_error(error, dir);
}

int rename_no_replace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
  long r = syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  // Only a kernel or file system without the flag goes on to the link; any other error, EEXIST
  // among them, is the answer.
  if (r == 0 || (errno != ENOSYS && errno != EINVAL)) return static_cast<int>(r);
#endif
  // File systems without it: a link cannot replace either.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  return ::unlink(from.c_str());
}

}  // namespace platform
