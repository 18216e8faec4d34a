#include "platform/files/dos_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/base/error.h"

namespace platform {

namespace {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;

bool parent_exists(std::string_view name) {
  std::string path(name);
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current directory
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// errno                       DOS error
// ENOENT                      2  file not found (3 when the directory is missing)
// ENOTDIR, ENAMETOOLONG,
// ELOOP                       3  path not found
// EMFILE, ENFILE              4  too many open files
// EACCES, EPERM, EISDIR,
// ENOTEMPTY                   5  access denied (also a rename onto another file)
// EBADF                       6  invalid handle
// ENOMEM                      8  not enough memory
// ENODEV, ENXIO               15 invalid drive
// EBUSY                       16 cannot remove the current directory
// EXDEV                       17 not the same device
// EROFS                       19 disk is write protected
// EIO                         31 general failure
// ETXTBSY                     32 sharing violation
// EAGAIN, EDEADLK             33 lock violation
// ENOSPC, EDQUOT, EFBIG       39 disk full
// EEXIST                      80 file exists
// EINVAL, ENOSYS, EOPNOTSUPP  1  invalid function
// anything else               31 general failure
int dos_error_for_errno(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case ENODEV:
    case ENXIO:
      return 15;
    case EBUSY:
      return 16;
    case EXDEV:
      return 17;
    case EROFS:
      return 19;
    case ETXTBSY:
      return 32;
    case EAGAIN:
    case EDEADLK:
      return 33;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 39;
    case EEXIST:
      return 80;
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
      return 1;
    default:
      return 31;
  }
}

void raise_file_error(int errno_value, std::string_view name) {
  int dos = dos_error_for_errno(errno_value);
  if (dos == kFileNotFound && !parent_exists(name)) dos = kPathNotFound;
  throw platform_error(7000 + dos, std::string(name));
}

}  // namespace platform
