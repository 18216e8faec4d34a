#ifndef PLATFORM_DB_RECORD_DATABASE_H_
#define PLATFORM_DB_RECORD_DATABASE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/db/db_types.h"
#include "platform/db/station.h"

namespace platform {

class StorageEnv;

// The record database service: database files opened under selectors
// (`database_id::dba`), records in named chains, named indexes with text
// keys, and transactions that lock the file for stations sharing it.
//
// Results follow the platform's rule: an operation that merely fails (an
// empty index, an absent key) returns false; a broken rule or a failing
// file raises platform_error with one of the record database's codes
// (kDb..., their numbers and texts in platform/base/error_codes.h).
//
// A database name of the form "postgresql://..." or "postgres://..." (a
// connection URI) names a schema on a database server (server/); any other
// name is a file (file/). Both keep the one rule of station.h, and behave
// alike in every rule below; where this says "file", a server mailbox is
// meant as well.
//
// Each RecordDatabase is a station of its own: two of them on one file, in
// one process or two, lock each other out as two stations on a LAN do.
// Databases still open when the object goes are abandoned, as by a process
// that dies: an unfinished transaction rolls back, an update mark stays.
class RecordDatabase {
 public:
  // `env` (not owned; nullptr for the real file system) supplies the locks
  // and how long they are waited for.
  explicit RecordDatabase(StorageEnv* env = nullptr);
  ~RecordDatabase();

  RecordDatabase(const RecordDatabase&) = delete;
  RecordDatabase& operator=(const RecordDatabase&) = delete;

  // Opens an existing database for this station alone, holding the
  // exclusive lock until it is closed (1332 while a station works in it;
  // on a file system without locking it goes without). 1317 when the file
  // carries the update mark of a change that did not complete.
  void open_database(database_id db, const std::string& file, place where);
  // As open_database, but a set update mark is accepted (closing clears it).
  void open_database_repair(database_id db, const std::string& file, place where);
  // Opens an existing database shared with other stations; the update mark
  // is not looked at, as it may belong to a station at work. Deny modes:
  // denynone takes nothing from the others, denywrite keeps their update
  // transactions out and denyall all their transactions, until closed.
  void open_database_shared(database_id db, const std::string& file, access_mode access,
                            deny_mode deny);
  // Creates a new, empty database, open as by open_database.
  void create_database(database_id db, const std::string& file, place where);
  // Ends a transaction still open (as end_transaction), clears the update
  // mark of this station's changes, releases the locks. Closing a selector
  // that is not open does nothing. The selector is free afterwards even
  // when closing raises (1112 when the last write did not go through).
  void close_database(database_id db);
  // Lets go of the database as a dying process would (see above); for
  // drills of interrupted updates.
  void abandon_database(database_id db);
  // Gives up a database that is not whole: it is abandoned, and a database
  // this selector created (create_database) goes as if it had never been
  // made: a file with its journal, a server mailbox with its tables, and
  // its schema if creating made that too. Does nothing for a selector that
  // is not open.
  void discard_database(database_id db);

  // On a shared database, takes the shared (read) or exclusive (readwrite)
  // lock by the locking rule of station_lock.h (a waiting writer holds new
  // readers back), trying again every LockRetry::interval while another
  // station holds it, 1332 after LockRetry::limit; 7001 where the file
  // system has no locking. Then begins a transaction of the back end inside
  // it; an update transaction first writes the update mark to disk (1112 if
  // it cannot).
  // On a database open without sharing, only the transaction is begun.
  void begin_transaction(database_id db, access_mode mode);
  // Begins a read transaction as begin_transaction(db, read) does, for
  // reads that are all known now: `plan`'s, nothing or one key looked up
  // (db_types.h). A server mailbox sends them with the begin and its own
  // end, in one round trip, and open_index, first_key and find_key of the
  // plan answer from what it read; a file reads as in any transaction. Any
  // read that is not the plan's raises 1334.
  void begin_read(database_id db, const ReadPlan& plan);
  // Lets the database's following transactions stay open with nothing
  // happening for `more` beyond the time after which a server mailbox's
  // server ends an idle transaction as a lost station's (15 s); for a hold
  // in a drill. A file waits for its stations without limit.
  void allow_idle(database_id db, std::chrono::milliseconds more);
  // Commits, clearing the mark of an update transaction in the same write,
  // and releases the transaction's lock. A commit that fails is rolled back
  // (nothing of the transaction is stored) and raises.
  void end_transaction(database_id db);
  // Rolls the transaction back and releases its lock; nothing of it is
  // stored, and an update's mark is cleared again (unless a change outside
  // the transaction keeps it until closing).
  void cancel_transaction(database_id db);

  index_id open_index(database_id db, const std::string& name);
  void close_index(database_id db, index_id index);
  // Positions on the index's first key (key, then record order).
  bool first_key(database_id db, index_id index);
  // Positions on the first key equal to `key`.
  bool find_key(database_id db, index_id index, const std::string& key);
  // Moves to the key after the current one; false at the end or when the
  // index is not positioned.
  bool next_key(database_id db, index_id index);
  // The key the index is positioned on.
  std::optional<KeyEntry> current_key(database_id db, index_id index);
  int64_t count_keys(database_id db, index_id index);

  // Changes. On a shared database they belong in an update transaction
  // (else 1336); without sharing, the first change sets the update mark,
  // which stays until the database is closed. Each change is whole or not
  // at all, even when the process dies in the middle of it.
  void create_index(database_id db, const std::string& name);
  // Adds a record, given as its record text, to a chain; returns its place.
  record_ref add_record(database_id db, const std::string& chain, const std::string& record_text);
  void add_key(database_id db, index_id index, const std::string& key, record_ref record);
  // Many records, or many keys of one index, in one go, as add_record and
  // add_key do each in turn: a mailbox moved at once, with one request to a
  // server for each call. Returns the records' places, in their order.
  std::vector<record_ref> add_records(database_id db, const std::vector<NewRecord>& records);
  void add_keys(database_id db, index_id index, const std::vector<KeyEntry>& keys);

  std::optional<std::string> get_record(database_id db, record_ref record);
  // The first record after `after` (0: the first of all) in the order the
  // records were added, whatever their chain.
  std::optional<StoredRecord> next_record(database_id db, record_ref after);
  // Up to `limit` records after `after`, in the same order: a whole database
  // a part at a time, with one request to a server per part.
  std::vector<StoredRecord> records_after(database_id db, record_ref after, int64_t limit);
  // Up to `limit` keys of an open index after `after` (from the first when
  // nothing is given), in key order; the index's position is not moved.
  std::vector<KeyEntry> keys_after(database_id db, index_id index,
                                   const std::optional<KeyEntry>& after, int64_t limit);
  // Hands every key of every index to `take`, up to `limit` at a time, in
  // an order of the back end's own that makes reading them all one pass
  // (a server's table order, a file's index order), each with its index's
  // place in index_names; `take` returns whether to go on.
  void each_key(database_id db, int64_t limit,
                const std::function<bool(std::vector<IndexedKey>&)>& take);
  // Index names in the order they were created.
  std::vector<std::string> index_names(database_id db);
  // Each chain with its record count, in name order.
  std::vector<std::pair<std::string, int64_t>> record_counts(database_id db);
  // SQLite's integrity check and ours (every key refers to a stored record
  // of an existing index): one line per problem, none when the file is sound.
  std::vector<std::string> check_database(database_id db);
  // A change: gives every record and key of a file made before files kept
  // checksums its checksum, which every read compares from then on (1329
  // when it does not match), whole or not at all with the transaction; how
  // many of each it summed. Nothing for a file that has them already or a
  // server mailbox (whose server checks its own pages).
  std::optional<Store::Summed> add_checksums(database_id db);
  // Whether add_checksums would give any.
  bool lacks_checksums(database_id db);
  // A server mailbox's schema and what named it (Store::server_schema);
  // nothing for a file.
  std::optional<Store::ServerSchema> server_schema(database_id db);
  bool update_mark_set(database_id db);
  // Sets the update mark of a database opened alone, as a station that
  // dies in the middle of an update leaves it (Station::set_update_mark).
  void set_update_mark(database_id db);

 private:
  struct Open {
    std::unique_ptr<Station> station;
    std::string name;
    bool created = false;
  };

  Station& file(database_id db);
  // Raises 1302 when `db` is open, 1304 for a place other than in_file.
  void check_can_open(database_id db, place where) const;
  void open(database_id db, const std::string& name, const Opening& opening, bool accept_mark,
            bool create);

  StorageEnv* env_;
  std::map<database_id, Open> open_;
};

}  // namespace platform

#endif  // PLATFORM_DB_RECORD_DATABASE_H_
