#ifndef PLATFORM_TESTING_STAND_IN_STORAGE_ENV_H_
#define PLATFORM_TESTING_STAND_IN_STORAGE_ENV_H_

#include <memory>
#include <string>

#include "platform/db/file/storage_env.h"

namespace platform {

// A StorageEnv for tests: the real files and locks, unless a test makes the
// file system one without locking or with a full disk. Its retry figures
// can be made short so that a test waits briefly. It must outlive every
// RecordDatabase that uses it (its SQLite VFS goes with it).
class StandInStorageEnv : public StorageEnv {
 public:
  StandInStorageEnv();
  ~StandInStorageEnv() override;

  StandInStorageEnv(const StandInStorageEnv&) = delete;
  StandInStorageEnv& operator=(const StandInStorageEnv&) = delete;

  // Every lock call fails with `err` from now on (EINVAL: a file system
  // without locking); 0 brings the real locks back.
  void fail_locks_with(int err) { lock_failure_ = err; }

  // While set, every write to a database or its journal fails as on a full
  // disk; the files keep what was written before.
  void set_disk_full(bool full) { disk_full_ = full; }
  bool disk_full() const { return disk_full_; }

  void set_lock_retry(LockRetry retry) { retry_ = retry; }

  int set_lock(int fd, LockByte byte, LockLevel level) override;
  const char* vfs_name(bool locking) override;
  LockRetry lock_retry() const override { return retry_; }

 private:
  struct Shim;

  SystemStorageEnv system_;
  int lock_failure_ = 0;
  bool disk_full_ = false;
  LockRetry retry_;
  std::unique_ptr<Shim> locking_vfs_;
  std::unique_ptr<Shim> lockless_vfs_;
};

}  // namespace platform

#endif  // PLATFORM_TESTING_STAND_IN_STORAGE_ENV_H_
