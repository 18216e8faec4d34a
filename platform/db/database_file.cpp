#include "platform/db/database_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/database_name.h"
#include "platform/db/schema.h"

namespace platform {

namespace {

void require_database_header(LanLock& lock, const std::string& path) {
  uint8_t header[kHeaderSize];
  size_t size = lock.read_start(header, sizeof header);
  if (!is_record_database_header(header, size)) throw platform_error(kDbNotADatabase, path);
}

}  // namespace

DatabaseFile::DatabaseFile(std::unique_ptr<LanLock> lock, bool shared, Sharing sharing)
    : lock_(std::move(lock)), shared_(shared), sharing_(sharing) {}

DatabaseFile::~DatabaseFile() { abandon(); }

std::unique_ptr<DatabaseFile> DatabaseFile::open_exclusive(StorageEnv* env,
                                                           const std::string& given,
                                                           bool accept_mark) {
  const std::string path = database_file_name(given);
  auto lock = std::make_unique<LanLock>(env, path, O_RDWR);
  require_database_header(*lock, path);
  // Without locking, SQLite's own locks fail just as ours do, so the file is
  // opened through its VFS that takes none. That is sound only here: an
  // exclusive open makes this station the file's one user, so no other
  // connection's half-done change can be read or overwritten, and SQLite
  // still rolls back the journal of a change that a crash left behind. A
  // shared open never goes without locks; its transactions raise 7001.
  bool locking = lock->take(LockLevel::exclusive) == LanLock::Result::obtained;
  std::unique_ptr<DatabaseFile> file(new DatabaseFile(std::move(lock), false, Sharing{}));
  file->base_lock_ = file->lock_->level();
  file->connect(path, true, env->vfs_name(locking));
  file->ensure_ready();
  if (file->store_->update_mark_set()) {
    if (!accept_mark) throw platform_error(kDbUpdateMarkSet, path);
    file->mark_set_ = true;
    file->mark_until_close_ = true;
  }
  return file;
}

std::unique_ptr<DatabaseFile> DatabaseFile::open_shared(StorageEnv* env, const std::string& given,
                                                        Sharing sharing) {
  const std::string path = database_file_name(given);
  bool writable = true;
  std::unique_ptr<LanLock> lock;
  try {
    lock = std::make_unique<LanLock>(env, path, O_RDWR);
  } catch (const platform_error& e) {
    // A reader may use a file it may not write, unless it denies all
    // others, which takes a lock only a writable open can hold.
    if (e.code() != kDbAccessDenied || sharing.access != access_mode::read ||
        sharing.deny == deny_mode::denyall) {
      throw;
    }
    lock = std::make_unique<LanLock>(env, path, O_RDONLY);
    writable = false;
  }
  require_database_header(*lock, path);
  std::unique_ptr<DatabaseFile> file(new DatabaseFile(std::move(lock), true, sharing));
  LockLevel base = sharing.deny == deny_mode::denyall     ? LockLevel::exclusive
                   : sharing.deny == deny_mode::denywrite ? LockLevel::shared
                                                          : LockLevel::none;
  if (file->lock_->take(base) == LanLock::Result::no_locking) {
    throw platform_error(kDbNoLocking, path);
  }
  file->base_lock_ = base;
  file->connect(path, writable, env->vfs_name(true));
  return file;
}

std::unique_ptr<DatabaseFile> DatabaseFile::create(StorageEnv* env, const std::string& given) {
  const std::string path = database_file_name(given);
  auto lock = std::make_unique<LanLock>(env, path, O_RDWR | O_CREAT | O_EXCL);
  bool locking = lock->take(LockLevel::exclusive) == LanLock::Result::obtained;
  std::unique_ptr<DatabaseFile> file(new DatabaseFile(std::move(lock), false, Sharing{}));
  file->base_lock_ = file->lock_->level();
  try {
    // SQLite takes the empty file for an empty database.
    file->connect(path, true, env->vfs_name(locking));
    file->connection_->exec("PRAGMA journal_mode = DELETE");
    file->connection_->exec("BEGIN IMMEDIATE");
    file->store_->create_schema();
    static_assert(kRecordDatabaseId == 0x4d424f58, "the statement below writes the id");
    file->connection_->exec("PRAGMA application_id = 1296191320");
    file->connection_->exec("COMMIT");
    file->ensure_ready();
  } catch (...) {
    file.reset();
    unlink(path.c_str());
    unlink((path + "-journal").c_str());
    throw;
  }
  return file;
}

void DatabaseFile::connect(const std::string& path, bool writable, const char* vfs) {
  connection_ = std::make_unique<SqliteConnection>(path, writable, vfs);
  store_ = std::make_unique<RecordStore>(connection_.get());
  // Under the protocol SQLite's own locks are free whenever ours is held;
  // only a station reading outside a transaction makes a commit wait.
  connection_->set_busy_timeout(static_cast<int>(lock_->retry().limit.count()));
}

// The settings that read the file run at the first use of a shared file,
// under the lock of its first transaction, never at open.
void DatabaseFile::ensure_ready() {
  if (ready_) return;
  // A change is on disk, its journal deleted and the deletion synced, before
  // the commit returns; the update mark depends on it.
  connection_->exec("PRAGMA synchronous = EXTRA");
  connection_->exec("PRAGMA foreign_keys = ON");
  if (!shared_) connection_->exec("PRAGMA journal_mode = DELETE");
  if (!store_->schema_present()) throw platform_error(kDbDamaged, "tables missing");
  ready_ = true;
}

void DatabaseFile::close() {
  std::optional<platform_error> failure;
  if (transaction_) {
    try {
      end_transaction();
    } catch (const platform_error& e) {
      failure = e;
    }
  }
  if (mark_set_) {
    try {
      store_->set_update_mark(false);
      mark_set_ = false;
    } catch (const platform_error& e) {
      if (!failure) failure = e;
    }
  }
  abandon();
  if (failure) throw *failure;
}

void DatabaseFile::abandon() {
  indexes_.clear();
  transaction_.reset();
  store_.reset();
  connection_.reset();
  lock_.reset();
}

LockLevel DatabaseFile::transaction_lock(access_mode mode) const {
  if (!shared_) return base_lock_;
  return std::max(base_lock_, mode == access_mode::read ? LockLevel::shared : LockLevel::exclusive);
}

void DatabaseFile::begin_transaction(access_mode mode) {
  if (transaction_) throw platform_error(kDbTransactionOpen);
  if (mode == access_mode::readwrite && sharing_.access == access_mode::read) {
    throw platform_error(kDbReadOnly);
  }
  if (lock_->take(transaction_lock(mode)) == LanLock::Result::no_locking) {
    throw platform_error(kDbNoLocking);
  }
  try {
    ensure_ready();
    if (mode == access_mode::readwrite) {
      if (!mark_set_) {
        // The mark goes to disk in a commit of its own before any change, so
        // a station that dies in the middle leaves it set; the change itself
        // is rolled back from its journal.
        connection_->exec("BEGIN IMMEDIATE");
        store_->set_update_mark(true);
        connection_->exec("COMMIT");
        mark_set_ = true;
      }
      connection_->exec("BEGIN IMMEDIATE");
    } else {
      connection_->exec("BEGIN");
      // Takes SQLite's read lock now, under ours, rolling back the journal of
      // a change that a dead station left.
      store_->schema_present();
    }
  } catch (...) {
    connection_->rollback_quietly();
    if (shared_) clear_mark_quietly();
    lock_->lower(base_lock_);
    throw;
  }
  transaction_ = mode;
}

void DatabaseFile::end_transaction() {
  if (!transaction_) throw platform_error(kDbNoTransaction);
  access_mode mode = *transaction_;
  transaction_.reset();
  bool clears_mark = mode == access_mode::readwrite && mark_set_ && !mark_until_close_;
  try {
    // The mark is cleared in the very commit that completes the change.
    if (clears_mark) store_->set_update_mark(false);
    connection_->exec("COMMIT");
    if (clears_mark) mark_set_ = false;
  } catch (...) {
    // SQLite may have rolled the transaction back already; if not, roll it
    // back, so that no station waits on a lock held for a failed change.
    connection_->rollback_quietly();
    if (clears_mark) clear_mark_quietly();
    lock_->lower(base_lock_);
    throw;
  }
  lock_->lower(base_lock_);
}

void DatabaseFile::cancel_transaction() {
  if (!transaction_) throw platform_error(kDbNoTransaction);
  access_mode mode = *transaction_;
  transaction_.reset();
  connection_->rollback_quietly();
  if (mode == access_mode::readwrite) clear_mark_quietly();
  lock_->lower(base_lock_);
}

// After a failed update the file holds what it held before, so the mark
// may go; should that write fail as well, the mark stays for the mailbox
// reset to clear.
void DatabaseFile::clear_mark_quietly() noexcept {
  if (!mark_set_ || mark_until_close_) return;
  try {
    store_->set_update_mark(false);
    mark_set_ = false;
  } catch (const platform_error&) {
    // A shared file's mark belongs to the transaction that failed.
    if (shared_) mark_set_ = false;
  }
}

void DatabaseFile::before_change() {
  if (sharing_.access == access_mode::read) throw platform_error(kDbReadOnly);
  if (transaction_) {
    if (*transaction_ != access_mode::readwrite) throw platform_error(kDbChangeOutsideUpdate);
    return;
  }
  if (shared_) throw platform_error(kDbChangeOutsideUpdate);
  // Without sharing, a change needs no transaction; the mark it sets stays
  // until the database is closed.
  if (!mark_set_) {
    store_->set_update_mark(true);
    mark_set_ = true;
  }
  mark_until_close_ = true;
}

DatabaseFile::OpenIndex& DatabaseFile::open_index_at(index_id index) {
  auto it = indexes_.find(index);
  if (it == indexes_.end()) throw platform_error(kDbInvalidIndex, std::to_string(index));
  return it->second;
}

index_id DatabaseFile::open_index(const std::string& name) {
  ensure_ready();
  std::optional<int64_t> row = store_->find_index(name);
  if (!row) throw platform_error(kDbNoSuchIndex, name);
  index_id id = 1;
  while (indexes_.count(id) != 0) ++id;
  indexes_[id] = OpenIndex{*row, std::nullopt};
  return id;
}

void DatabaseFile::close_index(index_id index) {
  open_index_at(index);
  indexes_.erase(index);
}

bool DatabaseFile::first_key(index_id index) {
  OpenIndex& open = open_index_at(index);
  open.position = store_->first_key(open.row);
  return open.position.has_value();
}

bool DatabaseFile::find_key(index_id index, const std::string& key) {
  OpenIndex& open = open_index_at(index);
  open.position = store_->find_key(open.row, key);
  return open.position.has_value();
}

bool DatabaseFile::next_key(index_id index) {
  OpenIndex& open = open_index_at(index);
  if (!open.position) return false;
  open.position = store_->next_key(open.row, *open.position);
  return open.position.has_value();
}

std::optional<KeyEntry> DatabaseFile::current_key(index_id index) {
  return open_index_at(index).position;
}

int64_t DatabaseFile::count_keys(index_id index) {
  return store_->count_keys(open_index_at(index).row);
}

void DatabaseFile::create_index(const std::string& name) {
  ensure_ready();
  before_change();
  store_->create_index(name);
}

record_ref DatabaseFile::add_record(const std::string& chain, const std::string& record_text) {
  ensure_ready();
  before_change();
  return store_->add_record(chain, record_text);
}

void DatabaseFile::add_key(index_id index, const std::string& key, record_ref record) {
  int64_t row = open_index_at(index).row;
  before_change();
  store_->add_key(row, key, record);
}

std::optional<std::string> DatabaseFile::get_record(record_ref record) {
  ensure_ready();
  return store_->get_record(record);
}

std::optional<StoredRecord> DatabaseFile::next_record(record_ref after) {
  ensure_ready();
  return store_->next_record(after);
}

std::vector<StoredRecord> DatabaseFile::records_after(record_ref after, int64_t limit) {
  ensure_ready();
  return store_->records_after(after, limit);
}

std::vector<KeyEntry> DatabaseFile::keys_after(index_id index, const std::optional<KeyEntry>& after,
                                               int64_t limit) {
  return store_->keys_after(open_index_at(index).row, after, limit);
}

std::vector<std::string> DatabaseFile::index_names() {
  ensure_ready();
  return store_->index_names();
}

std::vector<std::pair<std::string, int64_t>> DatabaseFile::record_counts() {
  ensure_ready();
  return store_->record_counts();
}

std::vector<std::string> DatabaseFile::check() {
  ensure_ready();
  return store_->check();
}

bool DatabaseFile::update_mark_set() {
  ensure_ready();
  return store_->update_mark_set();
}

}  // namespace platform
