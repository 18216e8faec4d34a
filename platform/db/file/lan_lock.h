#ifndef PLATFORM_DB_FILE_LAN_LOCK_H_
#define PLATFORM_DB_FILE_LAN_LOCK_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/file/storage_env.h"

namespace platform {

// One station's lock on a database file: an open file description of its
// own, whose locks on the LAN lock bytes say what the station may do.
//
// It keeps the locking rule of station_lock.h on the lock bytes of
// storage_env.h: readers share the transaction byte and a writer holds it
// alone; a writer that has to wait announces itself on the writer-intent
// byte (as SQLite's PENDING lock does), and a reader only tests that byte
// (a shared lock on it for the moment it takes its own), for no longer
// than reader_intent_wait; past it, the reader takes the transaction byte
// without looking at the intent byte.
//
// Closing any descriptor of a file drops every POSIX lock the process holds
// on it. So, as SQLite itself does, the descriptor is only closed once no
// LanLock of the process is left on the same file.
//
// A file with more than one hard link is refused (1327): SQLite finds a
// crashed change's journal under the name the file was opened with, so a
// station opening it under another name could take a half-done change for
// a whole one, or later undo a committed one.
// How long a reader heeds an announced writer: a twentieth of the limit
// (station_lock.h says why).
inline constexpr int kReaderIntentShare = 20;
std::chrono::milliseconds reader_intent_wait(const LockRetry& retry);

class LanLock {
 public:
  enum class Result { obtained, no_locking };

  // Opens `path` (open(2) flags, O_CREAT with O_EXCL to create it). Raises
  // 7002 for a missing file, 7005 when access is denied, 7080 when a file to
  // create exists, 1326 for what is no plain file, 1327 for a file with more
  // than one name, 1341 otherwise.
  LanLock(StorageEnv* env, const std::string& path, int flags);
  ~LanLock();

  LanLock(const LanLock&) = delete;
  LanLock& operator=(const LanLock&) = delete;

  // Raises the lock to `level` by the rule above, trying again while
  // another station holds a conflicting one; 1332 when that lasts beyond
  // the retry limit. A file system without locking gives no_locking and
  // leaves the lock as it was.
  Result take(LockLevel level);

  // Lowers the lock to `level` (never waits).
  void lower(LockLevel level);

  LockLevel level() const { return level_; }
  LockRetry retry() const { return env_->lock_retry(); }

  // Reads up to `size` bytes from the start of the file; returns the count.
  size_t read_start(uint8_t* buffer, size_t size);

 private:
  // One try; 0 or the errno of set_lock.
  int try_shared(bool heed_intent);
  int try_exclusive(bool* announced);
  void withdraw(bool* announced);

  StorageEnv* env_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  LockLevel level_ = LockLevel::none;
};

}  // namespace platform

#endif  // PLATFORM_DB_FILE_LAN_LOCK_H_
