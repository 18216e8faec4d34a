#ifndef PLATFORM_DB_STATION_H_
#define PLATFORM_DB_STATION_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/back_end.h"
#include "platform/db/db_types.h"
#include "platform/db/station_lock.h"
#include "platform/db/store.h"

namespace platform {

// One station's open database, whatever keeps it: the rule of the record
// database, written once over a back end's store and lock (back_end.h).
//
// - Locks. The base lock (Opening::base_lock) is the back end's from open
//   to close; each transaction takes the lock it needs
//   (Opening::transaction_lock) before it begins and lets go of it when it
//   ends, either way.
// - The update mark (of a back end that keeps one, Store::keeps_update_mark).
//   An update transaction sets the mark in a commit of
//   its own before it begins, so that a station that dies in the middle
//   leaves it set while its change is rolled back; the commit that ends the
//   transaction clears it. Opened alone, a database may be changed without
//   a transaction: the first change sets the mark, which then stays until
//   the database is closed, as does a mark found at open by
//   open_database_repair. A mark that a failed or cancelled update leaves
//   is cleared again, as the database holds what it held before; should
//   that write fail too, it stays for the mailbox reset.
// - Index cursors. An open index is a small number with a position, kept
//   here; the store is asked for the key at or after a position.
//
// Every failure raises platform_error (codes in base/error_codes.h).
class Station {
 public:
  // Takes over a database its back end has just opened (or created) under
  // `opening`. Opened alone, the database's update mark is read now: 1317
  // when it is set, unless `accept_mark`, which keeps it until closing.
  Station(std::unique_ptr<BackEnd> back_end, const Opening& opening, bool accept_mark);
  // Abandons (see abandon).
  ~Station();

  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // Ends an open transaction as end_transaction does, clears an update
  // mark of ours, and closes. The database is closed even when that raises.
  void close();
  // Closes as a process that dies leaves the database: an unfinished
  // transaction rolls back and the update mark stays as it is.
  void abandon();
  // Abandons a database its back end has just created, removing what the
  // store made for it (Store::drop_created).
  void drop_created() noexcept;

  void begin_transaction(access_mode mode);
  // A read transaction whose reads are all known as it begins: `plan`'s
  // (db_types.h). The back end may read them with the begin
  // (Store::begin_planned_read); open_index, first_key and find_key of the
  // plan answer from what it read, and any other read raises 1334.
  void begin_read(const ReadPlan& plan);
  // Store::allow_idle.
  void allow_idle(std::chrono::milliseconds more) { store().allow_idle(more); }
  void end_transaction();
  void cancel_transaction();

  index_id open_index(const std::string& name);
  void close_index(index_id index);
  bool first_key(index_id index);
  bool find_key(index_id index, const std::string& key);
  bool next_key(index_id index);
  std::optional<KeyEntry> current_key(index_id index);
  int64_t count_keys(index_id index);
  std::vector<KeyEntry> keys_after(index_id index, const std::optional<KeyEntry>& after,
                                   int64_t limit);

  void create_index(const std::string& name);
  record_ref add_record(const std::string& chain, const std::string& record_text);
  void add_key(index_id index, const std::string& key, record_ref record);
  std::vector<record_ref> add_records(const std::vector<NewRecord>& records);
  void add_keys(index_id index, const std::vector<KeyEntry>& keys);

  std::optional<std::string> get_record(record_ref record);
  std::optional<StoredRecord> next_record(record_ref after);
  std::vector<StoredRecord> records_after(record_ref after, int64_t limit);
  std::vector<std::string> index_names();
  // Store::each_key.
  void each_key(int64_t limit, const std::function<bool(std::vector<IndexedKey>&)>& take);
  std::vector<std::pair<std::string, int64_t>> record_counts();
  std::vector<std::string> check();
  // A change (see before_change): Store::add_checksums.
  std::optional<Store::Summed> add_checksums();
  bool lacks_checksums();
  std::optional<Store::ServerSchema> server_schema();
  bool update_mark_set();
  // Sets the update mark, outside a transaction, as a station that dies in
  // the middle of an update leaves it; closing leaves it set. For drills.
  void set_update_mark();

 private:
  // An open index: the store's row of it and the key it is positioned on.
  struct Cursor {
    int64_t index;
    std::optional<KeyEntry> position;
  };

  void begin(access_mode mode, const ReadPlan* plan);
  // Raises 1334 in a read begun with a plan: the read is not the plan's.
  void unplanned() const;
  // What the store read of the plan, if it did.
  const Store::PlannedRead* planned() const {
    return plan_ && plan_->read ? &*plan_->read : nullptr;
  }

  Store& store() { return back_end_->store(); }
  StationLock& lock() { return back_end_->lock(); }
  Cursor& cursor(index_id index);
  // Raises unless a change may be made now; without sharing and outside a
  // transaction, sets the mark that stays until closing.
  void before_change();
  void clear_mark_quietly() noexcept;

  std::unique_ptr<BackEnd> back_end_;
  Opening opening_;
  std::optional<access_mode> transaction_;
  bool mark_set_ = false;          // the database's mark is ours to clear
  bool mark_until_close_ = false;  // only closing may clear it
  std::map<index_id, Cursor> cursors_;
  // A read transaction begun with its plan, and what the store read of it
  // (nothing when it leaves the reads to their calls).
  struct Plan {
    ReadPlan reads;
    std::optional<Store::PlannedRead> read;
  };
  std::optional<Plan> plan_;
};

}  // namespace platform

#endif  // PLATFORM_DB_STATION_H_
