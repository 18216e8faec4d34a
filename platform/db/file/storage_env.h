#ifndef PLATFORM_DB_FILE_STORAGE_ENV_H_
#define PLATFORM_DB_FILE_STORAGE_ENV_H_

#include <sys/types.h>

#include "platform/db/station_lock.h"

namespace platform {

// The bytes the stations lock (see lan_lock.h): the transaction byte, which
// readers share and a writer holds alone, and beside it the writer-intent
// byte, by which a waiting writer holds new readers back. SQLite locks the
// bytes from 0x40000000 to 0x400001FF; these lie clear of them, and below
// 2 GiB for lock managers that only know 32-bit offsets. Nothing is ever
// written there: a lock on a byte past the end of a file is allowed.
enum class LockByte { transaction, writer_intent };
inline constexpr off_t kLanLockOffset = 0x60000000;
inline constexpr off_t kWriterIntentOffset = kLanLockOffset + 1;

// What the record database asks of the file system beyond plain files: the
// byte-range locks, and the SQLite VFS through which it reads and writes.
// Tests stand in a file system without locking or with a full disk here.
class StorageEnv {
 public:
  virtual ~StorageEnv() = default;

  // Sets the lock that the open file description of `fd` holds on one of
  // the lock bytes to `level`, without waiting. Returns 0 or the errno of the
  // failure: EAGAIN or EACCES while another description holds a conflicting
  // lock; EINVAL, ENOLCK, EOPNOTSUPP or ENOSYS where the file system has no
  // locking.
  virtual int set_lock(int fd, LockByte byte, LockLevel level) = 0;

  // The name of the SQLite VFS for a file on a file system with (`locking`)
  // or without locking; nullptr for SQLite's default.
  virtual const char* vfs_name(bool locking) = 0;

  virtual LockRetry lock_retry() const = 0;
};

// The real file system: Linux open-file-description locks, which belong to
// one open() of the file. Closing another descriptor of the file (SQLite's
// own, for instance) never drops them, and two opens in one process exclude
// each other just as two stations do.
class SystemStorageEnv : public StorageEnv {
 public:
  int set_lock(int fd, LockByte byte, LockLevel level) override;
  const char* vfs_name(bool locking) override;
  LockRetry lock_retry() const override { return {}; }
};

// The environment of the programs.
StorageEnv* system_storage_env();

// Whether a set_lock failure means that the file system has no locking.
bool is_no_locking_errno(int err);

// Whether a set_lock failure means that another description holds the lock.
bool is_lock_held_errno(int err);

}  // namespace platform

#endif  // PLATFORM_DB_FILE_STORAGE_ENV_H_
