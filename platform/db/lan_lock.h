#ifndef PLATFORM_DB_LAN_LOCK_H_
#define PLATFORM_DB_LAN_LOCK_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/storage_env.h"

namespace platform {

// One station's lock on a database file: an open file description of its
// own, whose lock on the LAN lock byte says what the station may do.
//
// Closing any descriptor of a file drops every POSIX lock the process holds
// on it, SQLite's among them. So, as SQLite itself does, the descriptor is
// only closed once no LanLock of the process is left on the same file.
class LanLock {
 public:
  enum class Result { obtained, no_locking };

  // Opens `path` (open(2) flags, O_CREAT with O_EXCL to create it). Raises
  // 7002 for a missing file, 7005 when access is denied, 7080 when a file to
  // create exists, 1341 otherwise.
  LanLock(StorageEnv* env, const std::string& path, int flags);
  ~LanLock();

  LanLock(const LanLock&) = delete;
  LanLock& operator=(const LanLock&) = delete;

  // Raises the lock to `level`, trying again while another station holds a
  // conflicting one; 1332 when that lasts beyond the retry limit. A file
  // system without locking gives no_locking and leaves the lock as it was.
  Result take(LockLevel level);

  // Lowers the lock to `level` (never waits).
  void lower(LockLevel level);

  LockLevel level() const { return level_; }
  LockRetry retry() const { return env_->lock_retry(); }

  // Reads up to `size` bytes from the start of the file; returns the count.
  size_t read_start(uint8_t* buffer, size_t size);

 private:
  StorageEnv* env_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  LockLevel level_ = LockLevel::none;
};

}  // namespace platform

#endif  // PLATFORM_DB_LAN_LOCK_H_
