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
  // A statement in the forms for both kinds of file (sqlite_store.cpp).
  struct Statement;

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

  // SQLite's integrity check and ours, and then every record and key
  // against its checksum.
  std::vector<std::string> check() override;

  std::optional<Summed> add_checksums() override;
  bool lacks_checksums() override { return !sums_; }

 private:
  // Whether the tables are there; notes whether they carry checksums (1340
  // when only one of them does).
  bool read_schema();
  void set_user_version(bool set);
  // The statement in the form the file's tables take.
  SqliteConnection::Query query(const Statement& statement);
  // The row a query stands on, compared with its checksum (1329 when it
  // does not match): a record as (id, chain, record, sum), a key of
  // `index` as (key, record, sum).
  StoredRecord record_row(SqliteConnection::Query& q);
  KeyEntry key_row(int64_t index, SqliteConnection::Query& q);
  std::optional<KeyEntry> first_key_row(int64_t index, SqliteConnection::Query& q);
  void check_sums(std::vector<std::string>& problems);

  SqliteConnection* connection_;
  bool shared_;
  bool ready_ = false;
  bool sums_ = false;  // the tables carry checksums
};

}  // namespace platform

#endif  // PLATFORM_DB_FILE_SQLITE_STORE_H_
