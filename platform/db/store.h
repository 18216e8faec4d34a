#ifndef PLATFORM_DB_STORE_H_
#define PLATFORM_DB_STORE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/db/db_types.h"

namespace platform {

// The id that marks a database as one of ours ("MBOX"): a file's SQLite
// application id, a server mailbox's row of marks.
inline constexpr int32_t kRecordDatabaseId = 0x4d424f58;

// The update mark as stored: kUpdateMarkSet while a change is under way, 0
// otherwise.
inline constexpr int kUpdateMarkSet = 1;

// The tables of one open record database as a back end keeps them: records
// in chains, named indexes, their keys, and the update mark. A store knows
// nothing of the rule of transactions, locks and the mark (station.h): it
// reads and changes what it is told, when it is told.
//
// The contract every back end keeps:
// - Texts are bytes, kept and compared as they are: keys in byte order,
//   then by record.
// - ready() makes the store fit for use and is cheap once done. A store may
//   put it off until the first transaction (a shared file reads its
//   settings only under a lock; a shared server mailbox connects when it is
//   first used), so every call may raise what ready raises: 1340 when
//   tables are missing, a server's 7002 (no mailbox in the schema), 1326
//   (not ours), 1350 to 1353 (the server). The station calls it before
//   each operation that needs the database itself.
// - begin_read and begin_update begin a transaction of the back end (a
//   read sees one state of the database throughout); commit ends it. A
//   failure inside a transaction leaves it to be rolled back: commit raises
//   when an update cannot be stored whole (a server that gave it up raises
//   the code of the statement that failed; the end of a read raises
//   nothing, as a read stores nothing), and the station then
//   calls rollback, which never raises and may be called without a
//   transaction.
// - write_mark is called outside a transaction only: it writes the mark in
//   a change of its own, on disk when the call returns. commit(true)
//   clears the mark in the very commit that stores the transaction.
// - keeps_update_mark: whether the station sets the mark for its changes.
//   A store whose every update is whole or not at all, however its
//   station ends, needs none; it still keeps a mark written for it
//   (a drill, a copy), which is read and cleared as any other.
// - Changes outside a transaction (a database opened alone) are each
//   whole or not at all.
// - create_index raises 1323 for a name taken; add_key raises 1324 for a
//   record not stored and changes nothing for a key already there; neither
//   fails the transaction it is part of.
// - add_records and add_keys, for whole mailboxes moved at once, do what
//   add_record and add_key do for each in turn, and raise as they do (the
//   keys before one that raises 1324 are stored); the defaults do just that.
//   A back end that pays a round trip for each statement sends each call in
//   one go (a server's COPY).
// - drop_created removes what the store made when it created the database,
//   for a creation given up; it never raises, and what it cannot remove
//   stays. A file, which the store does not remove, goes by its name once
//   closed (file/file_back_end.h).
class Store {
 public:
  virtual ~Store() = default;

  virtual void ready() = 0;

  virtual bool keeps_update_mark() const { return true; }
  virtual bool mark() = 0;
  virtual void write_mark(bool set) = 0;

  // Lets the following transactions stay open with nothing happening for
  // `more` beyond the time after which a back end that watches for idle
  // transactions (a server) ends them as a lost station's (a hold for a
  // drill).
  virtual void allow_idle(std::chrono::milliseconds /*more*/) {}

  virtual void begin_read() = 0;
  // What a read begun with its plan found (ReadPlan): the index's row and,
  // when it has one, its first key and the first key equal to the plan's;
  // a failure of the reads is kept for the call it belongs to.
  struct PlannedRead {
    std::optional<int64_t> index;
    std::optional<KeyEntry> first;
    std::optional<KeyEntry> found;
    std::optional<platform_error> index_failure;  // open_index's
    std::optional<platform_error> key_failure;    // first_key's and find_key's
  };
  // Begins a read transaction (raising what begin_read raises) whose reads
  // are `plan`'s. A back end that reads them with the begin gives what it
  // read, and may end its own transaction with them: commit then raises
  // what that end raised. The default begins the read and leaves the reads
  // to their calls.
  virtual std::optional<PlannedRead> begin_planned_read(const ReadPlan& plan);
  virtual void begin_update() = 0;
  virtual void commit(bool clear_mark) = 0;
  virtual void rollback() noexcept = 0;

  // The row of the index named `name`, if there is one.
  virtual std::optional<int64_t> find_index(std::string_view name) = 0;
  virtual void create_index(std::string_view name) = 0;
  // Index names in the order they were created.
  virtual std::vector<std::string> index_names() = 0;

  virtual int64_t count_keys(int64_t index) = 0;
  virtual void add_key(int64_t index, std::string_view key, record_ref record) = 0;
  // Keys of one index.
  virtual void add_keys(int64_t index, const std::vector<KeyEntry>& keys);
  virtual std::optional<KeyEntry> first_key(int64_t index) = 0;
  // The first key equal to `key`.
  virtual std::optional<KeyEntry> find_key(int64_t index, std::string_view key) = 0;
  virtual std::optional<KeyEntry> next_key(int64_t index, const KeyEntry& after) = 0;
  // Up to `limit` keys after `after` (from the first when nothing is given).
  virtual std::vector<KeyEntry> keys_after(int64_t index, const std::optional<KeyEntry>& after,
                                           int64_t limit) = 0;
  // Hands every key of every index to `take`, up to `limit` at a time, in
  // an order of the back end's own: the one it keeps them in, so that a
  // whole database's keys cost one pass over them (a server that reads an
  // index in key order visits its table once a key). `take` returns
  // whether to go on. The default reads index by index, in key order.
  virtual void each_key(int64_t limit, const std::function<bool(std::vector<IndexedKey>&)>& take);

  virtual record_ref add_record(std::string_view chain, std::string_view record_text) = 0;
  // The places of the records stored, in their order.
  virtual std::vector<record_ref> add_records(const std::vector<NewRecord>& records);
  virtual std::optional<std::string> get_record(record_ref record) = 0;
  // The first record stored after `after`, in the order they were added.
  virtual std::optional<StoredRecord> next_record(record_ref after) = 0;
  // Up to `limit` records after `after`, in the order they were added.
  virtual std::vector<StoredRecord> records_after(record_ref after, int64_t limit) = 0;
  // Each chain with its record count, in name order.
  virtual std::vector<std::pair<std::string, int64_t>> record_counts() = 0;

  // The back end's own integrity check and ours (every key refers to a
  // stored record of an existing index): one line per problem found.
  virtual std::vector<std::string> check() = 0;

  virtual void drop_created() noexcept {}

  // In the update transaction that is open, gives every record and key of
  // a database made before its back end kept a checksum per row that
  // checksum: how many of each it summed. Nothing when the database has
  // them already, or when the back end keeps none of this kind (a server
  // checks its own pages).
  struct Summed {
    int64_t records = 0;
    int64_t keys = 0;
  };
  virtual std::optional<Summed> add_checksums() { return std::nullopt; }
  // Whether add_checksums would sum anything; in any transaction.
  virtual bool lacks_checksums() { return false; }

  // The schema a server mailbox lives in, and what named it: "URI",
  // "service file", "PGOPTIONS" or "default". Nothing for a file.
  struct ServerSchema {
    std::string name;
    std::string origin;
  };
  virtual std::optional<ServerSchema> server_schema() { return std::nullopt; }
};

// Inline, as every back end's library and module has its own copy of the
// interface.
inline void Store::add_keys(int64_t index, const std::vector<KeyEntry>& keys) {
  for (const KeyEntry& key : keys) add_key(index, key.key, key.record);
}

inline void Store::each_key(int64_t limit,
                            const std::function<bool(std::vector<IndexedKey>&)>& take) {
  const std::vector<std::string> names = index_names();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::optional<int64_t> row = find_index(names[i]);
    if (!row) continue;
    for (std::optional<KeyEntry> last;;) {
      std::vector<KeyEntry> keys = keys_after(*row, last, limit);
      if (keys.empty()) break;
      last = keys.back();
      std::vector<IndexedKey> batch;
      batch.reserve(keys.size());
      for (KeyEntry& key : keys) batch.push_back({i, std::move(key)});
      if (!take(batch)) return;
    }
  }
}

inline std::optional<Store::PlannedRead> Store::begin_planned_read(const ReadPlan&) {
  begin_read();
  return std::nullopt;
}

inline std::vector<record_ref> Store::add_records(const std::vector<NewRecord>& records) {
  std::vector<record_ref> refs;
  refs.reserve(records.size());
  for (const NewRecord& record : records) refs.push_back(add_record(record.chain, record.text));
  return refs;
}

}  // namespace platform

#endif  // PLATFORM_DB_STORE_H_
