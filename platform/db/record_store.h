#ifndef PLATFORM_DB_RECORD_STORE_H_
#define PLATFORM_DB_RECORD_STORE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/db/sqlite_connection.h"

namespace platform {

// The tables of one record database (see schema.h). Knows nothing of
// transactions or locks: its caller decides when it may read or change.
class RecordStore {
 public:
  explicit RecordStore(SqliteConnection* connection) : connection_(connection) {}

  void create_schema();
  bool schema_present();

  bool update_mark_set();
  void set_update_mark(bool set);

  // The row of the index named `name`, if there is one.
  std::optional<int64_t> find_index(std::string_view name);
  // Raises 1323 when the name is taken.
  int64_t create_index(std::string_view name);
  std::vector<std::string> index_names();
  int64_t count_keys(int64_t index);

  record_ref add_record(std::string_view chain, std::string_view record_text);
  std::optional<std::string> get_record(record_ref record);
  // The first record stored after `after`, in the order they were added.
  std::optional<StoredRecord> next_record(record_ref after);
  // Up to `limit` records after `after`, in the order they were added.
  std::vector<StoredRecord> records_after(record_ref after, int64_t limit);
  // Each chain with its record count, in name order.
  std::vector<std::pair<std::string, int64_t>> record_counts();

  // Raises 1324 when no such record is stored. Adding a key that is there
  // already changes nothing.
  void add_key(int64_t index, std::string_view key, record_ref record);

  // Keys in (key, record) order.
  std::optional<KeyEntry> first_key(int64_t index);
  std::optional<KeyEntry> find_key(int64_t index, std::string_view key);
  std::optional<KeyEntry> next_key(int64_t index, const KeyEntry& after);
  // Up to `limit` keys after `after` (from the first when nothing is given).
  std::vector<KeyEntry> keys_after(int64_t index, const std::optional<KeyEntry>& after,
                                   int64_t limit);

  // SQLite's integrity check and ours; one line per problem found.
  std::vector<std::string> check();

 private:
  SqliteConnection* connection_;
};

}  // namespace platform

#endif  // PLATFORM_DB_RECORD_STORE_H_
