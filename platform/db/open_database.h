#ifndef PLATFORM_DB_OPEN_DATABASE_H_
#define PLATFORM_DB_OPEN_DATABASE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db_types.h"

namespace platform {

// One open record database, whatever keeps it: a database file
// (DatabaseFile) or a schema on a database server (ServerDatabase). The
// rules of transactions, locks, the update mark and the codes raised are
// those of RecordDatabase, which hands every call on to one of these.
class OpenDatabase {
 public:
  virtual ~OpenDatabase() = default;

  // Ends an open transaction as end_transaction does, clears an update
  // mark of ours, and closes. The database is closed even when that raises.
  virtual void close() = 0;
  // Closes as a process that dies leaves the database: an unfinished
  // transaction rolls back and the update mark stays as it is.
  virtual void abandon() = 0;

  virtual void begin_transaction(access_mode mode) = 0;
  virtual void end_transaction() = 0;
  virtual void cancel_transaction() = 0;

  virtual index_id open_index(const std::string& name) = 0;
  virtual void close_index(index_id index) = 0;
  virtual bool first_key(index_id index) = 0;
  virtual bool find_key(index_id index, const std::string& key) = 0;
  virtual bool next_key(index_id index) = 0;
  virtual std::optional<KeyEntry> current_key(index_id index) = 0;
  virtual int64_t count_keys(index_id index) = 0;

  virtual void create_index(const std::string& name) = 0;
  virtual record_ref add_record(const std::string& chain, const std::string& record_text) = 0;
  virtual void add_key(index_id index, const std::string& key, record_ref record) = 0;
  virtual std::optional<std::string> get_record(record_ref record) = 0;
  virtual std::optional<StoredRecord> next_record(record_ref after) = 0;

  // Up to `limit` records after `after` in the order they were added.
  virtual std::vector<StoredRecord> records_after(record_ref after, int64_t limit) = 0;
  // Up to `limit` keys of the index in (key, record) order, after `after`
  // (from the first when nothing is given).
  virtual std::vector<KeyEntry> keys_after(index_id index, const std::optional<KeyEntry>& after,
                                           int64_t limit) = 0;

  virtual std::vector<std::string> index_names() = 0;
  virtual std::vector<std::pair<std::string, int64_t>> record_counts() = 0;
  virtual std::vector<std::string> check() = 0;
  virtual bool update_mark_set() = 0;
};

}  // namespace platform

#endif  // PLATFORM_DB_OPEN_DATABASE_H_
