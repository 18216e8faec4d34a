#ifndef PLATFORM_DB_BATCHED_READS_H_
#define PLATFORM_DB_BATCHED_READS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/db/record_database.h"

namespace platform {

// How many records or keys a whole-database read takes in one request.
inline constexpr int64_t kReadBatch = 10000;

// Hands every record of the open database to `take`, in place order, a
// batch of kReadBatch (one request to a server) at a time; `take` returns
// whether to go on.
template <class Take>
void read_records_in_batches(RecordDatabase& db, database_id id, Take take) {
  for (record_ref after = 0;;) {
    std::vector<StoredRecord> batch = db.records_after(id, after, kReadBatch);
    if (batch.empty()) return;
    after = batch.back().ref;
    if (!take(batch)) return;
  }
}

// The same for every key of an open index, in key order; the index's
// position is not moved.
template <class Take>
void read_keys_in_batches(RecordDatabase& db, database_id id, index_id index, Take take) {
  for (std::optional<KeyEntry> last;;) {
    std::vector<KeyEntry> batch = db.keys_after(id, index, last, kReadBatch);
    if (batch.empty()) return;
    last = batch.back();
    if (!take(batch)) return;
  }
}

// Every key of every index, each with its index's place in index_names, a
// batch at a time in the order that reads them in one pass
// (RecordDatabase::each_key); for a whole database whose keys are sorted
// afterwards.
template <class Take>
void read_every_key_in_batches(RecordDatabase& db, database_id id, Take take) {
  db.each_key(id, kReadBatch, take);
}

}  // namespace platform

#endif  // PLATFORM_DB_BATCHED_READS_H_
