#include "platform/db/file/file_back_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>
#include <utility>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/file/database_name.h"
#include "platform/db/file/lan_lock.h"
#include "platform/db/file/schema.h"
#include "platform/db/file/sqlite_connection.h"
#include "platform/db/file/sqlite_store.h"

namespace platform {

namespace {

// A file's side of the station's lock: the LAN lock, held at the base
// level from open to close.
class FileLock : public StationLock {
 public:
  // `locking`: false for a file opened alone where the file system has no
  // locking, whose transactions then take nothing.
  FileLock(LanLock* lock, bool locking) : lock_(lock), base_(lock->level()), locking_(locking) {}

  void take(LockLevel level) override {
    if (!locking_) return;
    if (lock_->take(level) == LanLock::Result::no_locking) throw platform_error(kDbNoLocking);
  }

  void release() noexcept override { lock_->lower(base_); }

 private:
  LanLock* lock_;
  LockLevel base_;
  bool locking_;
};

// Members in the order they are made; they go in the reverse one, the
// SQLite connection before the LAN lock.
class FileBackEnd : public BackEnd {
 public:
  FileBackEnd(std::string path, std::unique_ptr<LanLock> lan_lock, bool locking)
      : path_(std::move(path)), lan_lock_(std::move(lan_lock)), lock_(lan_lock_.get(), locking) {}

  void connect(StorageEnv* env, bool writable, bool locking, bool shared) {
    connection_ = std::make_unique<SqliteConnection>(path_, writable, env->vfs_name(locking));
    store_ = std::make_unique<SqliteStore>(connection_.get(), shared);
    // Under the locking rule SQLite's own locks are free whenever ours is
    // held; only a station reading outside a transaction makes a commit wait.
    connection_->set_busy_timeout(static_cast<int>(lan_lock_->retry().limit.count()));
  }

  SqliteStore& sqlite_store() { return *store_; }

  Store& store() override { return *store_; }
  StationLock& lock() override { return lock_; }
  const std::string& name() const override { return path_; }

 private:
  std::string path_;
  std::unique_ptr<LanLock> lan_lock_;
  FileLock lock_;
  std::unique_ptr<SqliteConnection> connection_;
  std::unique_ptr<SqliteStore> store_;
};

void require_database_header(LanLock& lock, const std::string& path) {
  uint8_t header[kHeaderSize];
  size_t size = lock.read_start(header, sizeof header);
  if (!is_record_database_header(header, size)) throw platform_error(kDbNotADatabase, path);
}

std::unique_ptr<BackEnd> open_alone(StorageEnv* env, const std::string& path) {
  auto lan_lock = std::make_unique<LanLock>(env, path, O_RDWR);
  require_database_header(*lan_lock, path);
  bool locking = lan_lock->take(LockLevel::exclusive) == LanLock::Result::obtained;
  auto file = std::make_unique<FileBackEnd>(path, std::move(lan_lock), locking);
  file->connect(env, true, locking, false);
  return file;
}

std::unique_ptr<BackEnd> open_shared(StorageEnv* env, const std::string& path,
                                     const Opening& opening) {
  bool writable = true;
  std::unique_ptr<LanLock> lan_lock;
  try {
    lan_lock = std::make_unique<LanLock>(env, path, O_RDWR);
  } catch (const platform_error& e) {
    if (e.code() != kDbAccessDenied || opening.access != access_mode::read ||
        opening.deny == deny_mode::denyall) {
      throw;
    }
    lan_lock = std::make_unique<LanLock>(env, path, O_RDONLY);
    writable = false;
  }
  require_database_header(*lan_lock, path);
  if (lan_lock->take(opening.base_lock()) == LanLock::Result::no_locking) {
    throw platform_error(kDbNoLocking, path);
  }
  auto file = std::make_unique<FileBackEnd>(path, std::move(lan_lock), true);
  file->connect(env, writable, true, true);
  return file;
}

std::unique_ptr<BackEnd> create(StorageEnv* env, const std::string& path) {
  auto lan_lock = std::make_unique<LanLock>(env, path, O_RDWR | O_CREAT | O_EXCL);
  bool locking = lan_lock->take(LockLevel::exclusive) == LanLock::Result::obtained;
  auto file = std::make_unique<FileBackEnd>(path, std::move(lan_lock), locking);
  try {
    file->connect(env, true, locking, false);
    file->sqlite_store().create_database();
  } catch (...) {
    file.reset();
    remove_database_file(path);
    throw;
  }
  return file;
}

}  // namespace

std::unique_ptr<BackEnd> open_file_back_end(StorageEnv* env, const std::string& name,
                                            const Opening& opening, bool create_it) {
  const std::string path = database_file_name(name);
  // SQLite opens no file whose name, or its journal's, passes its path
  // limit; said so before it fails as "not found" or as an I/O error.
  if (path.size() + std::string_view("-journal").size() > kSqlitePathLimit) {
    throw platform_error(kDbNameTooLong, path);
  }
  if (create_it) return create(env, path);
  return opening.shared ? open_shared(env, path, opening) : open_alone(env, path);
}

void remove_database_file(const std::string& name) {
  const std::string path = database_file_name(name);
  unlink(path.c_str());
  unlink((path + "-journal").c_str());
}

}  // namespace platform
