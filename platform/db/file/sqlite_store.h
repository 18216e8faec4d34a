#ifndef PLATFORM_DB_FILE_SQLITE_STORE_H_
#define PLATFORM_DB_FILE_SQLITE_STORE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/db/file/sqlite_connection.h"
#include "platform/db/store.h"

namespace platform {

// The store of a database file: its tables (schema.h) in SQLite, the
// update mark in the header's user_version. It reads its settings when it
// is first made ready, which for a shared file is under the lock of its
// first transaction, never at open.
class SqliteStore : public Store {
 public:
  // `shared`: opened for sharing, when the journal mode is the file's own.
  SqliteStore(SqliteConnection* connection, bool shared)
      : connection_(connection), shared_(shared) {}

  // Makes the tables of a new, empty database in a commit of its own, and
  // the store ready.
  void create_database();

  void ready() override;

  bool mark() override;
  void write_mark(bool set) override;

  void begin_read() override;
  void begin_update() override;
  void commit(bool clear_mark) override;
  void rollback() noexcept override;

  std::optional<int64_t> find_index(std::string_view name) override;
  void create_index(std::string_view name) override;
  std::vector<std::string> index_names() override;

  int64_t count_keys(int64_t index) override;
  void add_key(int64_t index, std::string_view key, record_ref record) override;
  std::optional<KeyEntry> first_key(int64_t index) override;
  std::optional<KeyEntry> find_key(int64_t index, std::string_view key) override;
  std::optional<KeyEntry> next_key(int64_t index, const KeyEntry& after) override;
  std::vector<KeyEntry> keys_after(int64_t index, const std::optional<KeyEntry>& after,
                                   int64_t limit) override;

  record_ref add_record(std::string_view chain, std::string_view record_text) override;
  std::optional<std::string> get_record(record_ref record) override;
  std::optional<StoredRecord> next_record(record_ref after) override;
  std::vector<StoredRecord> records_after(record_ref after, int64_t limit) override;
  std::vector<std::pair<std::string, int64_t>> record_counts() override;

  // SQLite's integrity check and ours.
  std::vector<std::string> check() override;

 private:
  bool schema_present();
  void set_user_version(bool set);

  SqliteConnection* connection_;
  bool shared_;
  bool ready_ = false;
};

}  // namespace platform

#endif  // PLATFORM_DB_FILE_SQLITE_STORE_H_
