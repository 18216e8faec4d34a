/*
 * Turns an errno value and the file name it concerns into a platform_error: a switch picks the DOS
 * code, and the disk is consulted only to refine a missing file.
 */
#include "platform/files/dos_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/base/error.h"

namespace platform {

namespace {

bool parent_exists(std::string_view name) {
  std::string path(name);
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current directory
  // "/a" gives "/", as cutting at slash 0 would leave an empty path; "x/y/a" gives "x/y".
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  // Any stat failure counts as no parent, one for lack of permission included.
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// An errno value's DOS error. EACCES also stands for a rename onto another
// file; anything not listed is a general failure.
int file_error_code(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case ENODEV:
    case ENXIO:
      return kDosInvalidDrive;
    case EBUSY:
      return kDosCurrentDirectory;
    case EXDEV:
      return kDosNotSameDevice;
    case EROFS:
      return kDosWriteProtected;
    case ETXTBSY:
      return kDosSharingViolation;
    // EWOULDBLOCK has EAGAIN's value on Linux, so a case of its own would not compile there.
    case EAGAIN:
    case EDEADLK:
      return kDosLockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosDiskFull;
    case EEXIST:
      return kDosFileExists;
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
      return kDosInvalidFunction;
    default:
      return kDosGeneralFailure;
  }
}

platform_error file_error(int errno_value, std::string_view name) {
  int code = file_error_code(errno_value);
  // ENOENT covers a missing file and a missing folder alike; DOS has a code for each.
  if (code == kDosFileNotFound && !parent_exists(name)) code = kDosPathNotFound;
  // The caller's errno goes along by value, so the stat above cannot alter it.
  return platform_error(code, std::string(name), errno_value);
}

void raise_file_error(int errno_value, std::string_view name) {
  throw file_error(errno_value, name);
}

}  // namespace platform
