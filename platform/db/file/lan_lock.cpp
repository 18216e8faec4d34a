#include "platform/db/file/lan_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/file/failure_codes.h"

namespace platform {

namespace {

// The descriptors of each file that the process may not close yet.
struct FileUse {
  int users = 0;
  std::vector<int> closable;
};

std::mutex& uses_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::pair<dev_t, ino_t>, FileUse>& uses() {
  static std::map<std::pair<dev_t, ino_t>, FileUse> table;
  return table;
}

}  // namespace

std::chrono::milliseconds reader_intent_wait(const LockRetry& retry) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(retry.limit) / kReaderIntentShare;
}

LanLock::LanLock(StorageEnv* env, const std::string& path, int flags) : env_(env) {
  do {
    fd_ = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) throw platform_error(code_for_errno(errno), path);
  struct stat st;
  if (fstat(fd_, &st) != 0) {
    int err = errno;
    close(fd_);
    throw platform_error(code_for_errno(err), path);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd_);
    throw platform_error(kDbNotADatabase, path);
  }
  if (st.st_nlink > 1) {
    close(fd_);
    throw platform_error(kDbSeveralNames, path);
  }
  device_ = st.st_dev;
  inode_ = st.st_ino;
  std::lock_guard<std::mutex> guard(uses_mutex());
  uses()[{device_, inode_}].users++;
}

LanLock::~LanLock() {
  if (level_ != LockLevel::none) env_->set_lock(fd_, LockByte::transaction, LockLevel::none);
  std::lock_guard<std::mutex> guard(uses_mutex());
  auto it = uses().find({device_, inode_});
  it->second.closable.push_back(fd_);
  if (--it->second.users == 0) {
    for (int fd : it->second.closable) close(fd);
    uses().erase(it);
  }
}

LanLock::Result LanLock::take(LockLevel level) {
  if (level <= level_) return Result::obtained;
  const LockRetry retry = env_->lock_retry();
  const auto start = std::chrono::steady_clock::now();
  const auto give_up = start + retry.limit;
  const auto stop_heeding = start + reader_intent_wait(retry);
  bool announced = false;
  for (;;) {
    int err = level == LockLevel::shared
                  ? try_shared(std::chrono::steady_clock::now() < stop_heeding)
                  : try_exclusive(&announced);
    if (err == 0) {
      withdraw(&announced);
      level_ = level;
      return Result::obtained;
    }
    if (!is_lock_held_errno(err) || std::chrono::steady_clock::now() >= give_up) {
      withdraw(&announced);
      if (is_no_locking_errno(err)) return Result::no_locking;
      if (!is_lock_held_errno(err)) throw platform_error(code_for_errno(err), "locking");
      throw platform_error(kDbLockNotObtained);
    }
    std::this_thread::sleep_for(retry.interval);
  }
}

// The shared lock on the intent byte is refused while a writer has
// announced itself; held only while the transaction byte is taken. Past
// the reader's wait the intent byte is no longer heeded.
int LanLock::try_shared(bool heed_intent) {
  if (!heed_intent) return env_->set_lock(fd_, LockByte::transaction, LockLevel::shared);
  int err = env_->set_lock(fd_, LockByte::writer_intent, LockLevel::shared);
  if (err != 0) return err;
  err = env_->set_lock(fd_, LockByte::transaction, LockLevel::shared);
  env_->set_lock(fd_, LockByte::writer_intent, LockLevel::none);
  return err;
}

int LanLock::try_exclusive(bool* announced) {
  int err = env_->set_lock(fd_, LockByte::transaction, LockLevel::exclusive);
  if (err == 0 || *announced || !is_lock_held_errno(err)) return err;
  // Refused: announce ourselves. The intent byte may be held by another
  // writer, or for a moment by a reader testing it; then the next try
  // announces us.
  if (env_->set_lock(fd_, LockByte::writer_intent, LockLevel::exclusive) == 0) *announced = true;
  return err;
}

// Once the writer holds the transaction byte, or gives up, it no longer
// holds the readers back.
void LanLock::withdraw(bool* announced) {
  if (!*announced) return;
  env_->set_lock(fd_, LockByte::writer_intent, LockLevel::none);
  *announced = false;
}

void LanLock::lower(LockLevel level) {
  if (level >= level_) return;
  // Lowering a lock never conflicts; should it fail all the same, holding
  // more than asked only makes other stations wait.
  if (env_->set_lock(fd_, LockByte::transaction, level) == 0) level_ = level;
}

size_t LanLock::read_start(uint8_t* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd_, buffer + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw platform_error(code_for_errno(errno), "reading the header");
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace platform
