#include "platform/db/file/storage_env.h"

#include <errno.h>
#include <fcntl.h>

namespace platform {

int SystemStorageEnv::set_lock(int fd, LockByte byte, LockLevel level) {
  struct flock lock = {};
  lock.l_type = level == LockLevel::none ? F_UNLCK : level == LockLevel::shared ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte == LockByte::transaction ? kLanLockOffset : kWriterIntentOffset;
  lock.l_len = 1;
  lock.l_pid = 0;  // required for open-file-description locks
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// SQLite's own locks fail on a file system without locking just as ours do;
// there only its VFS without locks can open the file (see
// open_file_back_end in file_back_end.h for why that is sound only for an
// open alone).
const char* SystemStorageEnv::vfs_name(bool locking) { return locking ? nullptr : "unix-none"; }

StorageEnv* system_storage_env() {
  static SystemStorageEnv env;
  return &env;
}

bool is_no_locking_errno(int err) {
  return err == EINVAL || err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS;
}

bool is_lock_held_errno(int err) { return err == EAGAIN || err == EACCES; }

}  // namespace platform
