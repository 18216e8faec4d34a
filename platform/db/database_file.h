#ifndef PLATFORM_DB_DATABASE_FILE_H_
#define PLATFORM_DB_DATABASE_FILE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/db/lan_lock.h"
#include "platform/db/open_database.h"
#include "platform/db/record_store.h"
#include "platform/db/sqlite_connection.h"
#include "platform/db/storage_env.h"

namespace platform {

// One open record database: its lock, its SQLite connection, its update
// mark, its transaction and its open indexes.
//
// Opened without sharing, it holds the exclusive lock until it is closed;
// its first change outside a transaction sets the update mark, and closing
// clears it. Opened for sharing, it holds what its deny mode takes from the
// others (nothing, a shared or an exclusive lock); each transaction takes
// the shared or the exclusive lock on top, and an update transaction sets
// the mark when it begins and clears it when it ends.
//
// A file is opened under the name database_file_name gives for the name it
// is given. Every failure raises platform_error (codes in base/error_codes.h).
class DatabaseFile : public OpenDatabase {
 public:
  struct Sharing {
    access_mode access = access_mode::readwrite;
    deny_mode deny = deny_mode::denynone;
  };

  // Opens an existing file without sharing; `accept_mark` lets a file with
  // the update mark set in (else 1317).
  static std::unique_ptr<DatabaseFile> open_exclusive(StorageEnv* env, const std::string& path,
                                                      bool accept_mark);
  // Opens an existing file for sharing. Touches no SQLite lock: the file
  // system's locking shows only with the first transaction.
  static std::unique_ptr<DatabaseFile> open_shared(StorageEnv* env, const std::string& path,
                                                   Sharing sharing);
  // Creates a new, empty database (7080 if the file exists), open without
  // sharing. A creation that fails leaves no file behind.
  static std::unique_ptr<DatabaseFile> create(StorageEnv* env, const std::string& path);

  // Abandons: see abandon().
  ~DatabaseFile() override;

  // Ends an open transaction as end_transaction does, clears an update mark
  // of ours, and closes. The database is closed even when that raises.
  void close() override;
  // Closes as a process that dies leaves the file: an unfinished
  // transaction rolls back and the update mark stays as it is.
  void abandon() override;

  void begin_transaction(access_mode mode) override;
  void end_transaction() override;
  void cancel_transaction() override;
  bool in_transaction() const { return transaction_.has_value(); }

  index_id open_index(const std::string& name) override;
  void close_index(index_id index) override;
  bool first_key(index_id index) override;
  bool find_key(index_id index, const std::string& key) override;
  bool next_key(index_id index) override;
  std::optional<KeyEntry> current_key(index_id index) override;
  int64_t count_keys(index_id index) override;

  void create_index(const std::string& name) override;
  record_ref add_record(const std::string& chain, const std::string& record_text) override;
  void add_key(index_id index, const std::string& key, record_ref record) override;
  std::optional<std::string> get_record(record_ref record) override;
  std::optional<StoredRecord> next_record(record_ref after) override;
  std::vector<StoredRecord> records_after(record_ref after, int64_t limit) override;
  std::vector<KeyEntry> keys_after(index_id index, const std::optional<KeyEntry>& after,
                                   int64_t limit) override;

  std::vector<std::string> index_names() override;
  std::vector<std::pair<std::string, int64_t>> record_counts() override;
  std::vector<std::string> check() override;
  bool update_mark_set() override;

 private:
  struct OpenIndex {
    int64_t row;
    std::optional<KeyEntry> position;
  };

  DatabaseFile(std::unique_ptr<LanLock> lock, bool shared, Sharing sharing);

  void connect(const std::string& path, bool writable, const char* vfs);
  void ensure_ready();
  void before_change();
  void clear_mark_quietly() noexcept;
  OpenIndex& open_index_at(index_id index);
  LockLevel transaction_lock(access_mode mode) const;

  std::unique_ptr<LanLock> lock_;
  std::unique_ptr<SqliteConnection> connection_;
  std::unique_ptr<RecordStore> store_;
  bool shared_;
  Sharing sharing_;
  LockLevel base_lock_ = LockLevel::none;  // held for as long as the file is open
  bool ready_ = false;
  std::optional<access_mode> transaction_;
  bool mark_set_ = false;          // the file's mark is ours to clear
  bool mark_until_close_ = false;  // only closing may clear it
  std::map<index_id, OpenIndex> indexes_;
};

}  // namespace platform

#endif  // PLATFORM_DB_DATABASE_FILE_H_
