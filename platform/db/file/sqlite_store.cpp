/*
 * Keeps records, named indexes and their keys in one SQLite file through a single connection.
 * read_schema sets sums_, which decides whether checksums take part: query() picks the matching
 * statement text, record_row and key_row compare the stored sum before a row is returned, and
 * add_record and add_key write it. ready() sets the connection up and reads the schema for the
 * first time. begin_read and begin_update read it again, so that sums_ fits the file for that
 * transaction, which lasts until commit or rollback.
 */
#include "platform/db/file/sqlite_store.h"

#include <utility>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/file/record_sums.h"
#include "platform/db/file/schema.h"

namespace platform {

// A statement as a file with checksums takes it, and as one made before
// them does, which reads 0 where the checksum would be.
struct SqliteStore::Statement {
  const char* summed;
  const char* unsummed;
};

namespace {

using Statement = SqliteStore::Statement;
// For kGetRecord this gives "SELECT id, chain, record, sum FROM ..." and "SELECT id, chain,
// record, 0 FROM ...", so both forms have the same columns at the same positions. The parts join
// at compile time into fixed texts, which the connection's lookup by address needs.
#define WITH_SUM(before, after) \
  Statement { before "sum" after, before "0" after }

const Statement kGetRecord = WITH_SUM("SELECT id, chain, record, ", " FROM records WHERE id = ?1");
const Statement kNextRecord =
    WITH_SUM("SELECT id, chain, record, ", " FROM records WHERE id > ?1 ORDER BY id LIMIT 1");
const Statement kRecordsAfter =
    WITH_SUM("SELECT id, chain, record, ", " FROM records WHERE id > ?1 ORDER BY id LIMIT ?2");
const Statement kFirstKey =
    WITH_SUM("SELECT key, record, ", " FROM keys WHERE idx = ?1 ORDER BY key, record LIMIT 1");
const Statement kFindKey = WITH_SUM(
    "SELECT key, record, ", " FROM keys WHERE idx = ?1 AND key = ?2 ORDER BY record LIMIT 1");
// The pair is compared as a whole: after ("A", 5) come ("A", 7) and then ("B", 1), so records
// sharing a key are not skipped.
const Statement kNextKey =
    WITH_SUM("SELECT key, record, ",
             " FROM keys WHERE idx = ?1 AND (key, record) > (?2, ?3) ORDER BY key, record LIMIT 1");
const Statement kKeysFromFirst =
    WITH_SUM("SELECT key, record, ", " FROM keys WHERE idx = ?1 ORDER BY key, record LIMIT ?2");
const Statement kKeysAfter = WITH_SUM(
    "SELECT key, record, ",
    " FROM keys WHERE idx = ?1 AND (key, record) > (?2, ?3) ORDER BY key, record LIMIT ?4");

#undef WITH_SUM

}  // namespace

void SqliteStore::create_database() {
  // SQLite takes the empty file for an empty database.
  connection_->exec("PRAGMA journal_mode = DELETE");
  // Tables and application id go in as one transaction, so a crash before COMMIT leaves no
  // half-made database.
  connection_->exec("BEGIN IMMEDIATE");
  connection_->exec(kCreateSchema);
  static_assert(kRecordDatabaseId == 0x4d424f58, "the statement below writes the id");
  connection_->exec("PRAGMA application_id = 1296191320");
  connection_->exec("COMMIT");
  ready();
}

void SqliteStore::ready() {
  if (ready_) return;
  // A change is on disk, its journal deleted and the deletion synced, before
  // the commit returns; the update mark depends on it.
  connection_->exec("PRAGMA synchronous = EXTRA");
  // This setting belongs to the connection, not the file, and has no effect inside a transaction,
  // so ready() must run outside one.
  connection_->exec("PRAGMA foreign_keys = ON");
  if (!shared_) connection_->exec("PRAGMA journal_mode = DELETE");
  if (!read_schema()) throw platform_error(kDbDamaged, "tables missing");
  ready_ = true;
}

bool SqliteStore::read_schema() {
  auto q = connection_->query(kReadSchema);
  // The query has no FROM of its own and so gives exactly one row.
  q.step();
  if (q.integer(0) != kSchemaTables) return false;
  const int64_t sum_columns = q.integer(1);
  // A count of 1 means that only one of the two tables has the column.
  if (sum_columns != 0 && sum_columns != kSumColumns) {
    throw platform_error(kDbDamaged, "checksum column missing in one table");
  }
  sums_ = sum_columns == kSumColumns;
  return true;
}

SqliteConnection::Query SqliteStore::query(const Statement& statement) {
  return connection_->query(sums_ ? statement.summed : statement.unsummed);
}

StoredRecord SqliteStore::record_row(SqliteConnection::Query& q) {
  StoredRecord record{q.integer(0), q.text(1), q.text(2)};
  // A NULL sum reads as 0 here, so a row that was never given one fails the comparison unless its
  // computed sum happens to be 0.
  if (sums_ && q.integer(3) != record_sum(record.ref, record.chain, record.text)) {
    throw platform_error(kDbChecksumMismatch, "record " + std::to_string(record.ref));
  }
  return record;
}

KeyEntry SqliteStore::key_row(int64_t index, SqliteConnection::Query& q) {
  KeyEntry key{q.text(0), q.integer(1)};
  if (sums_ && q.integer(2) != key_sum(index, key.key, key.record)) {
    throw platform_error(kDbChecksumMismatch, "a key of record " + std::to_string(key.record));
  }
  return key;
}

std::optional<KeyEntry> SqliteStore::first_key_row(int64_t index, SqliteConnection::Query& q) {
  if (!q.step()) return std::nullopt;
  return key_row(index, q);
}

bool SqliteStore::mark() { return connection_->query_integer("PRAGMA user_version") != 0; }

void SqliteStore::set_user_version(bool set) {
  static_assert(kUpdateMarkSet == 1, "the statement below writes the mark");
  connection_->exec(set ? "PRAGMA user_version = 1" : "PRAGMA user_version = 0");
}

// Runs a transaction of its own and must not be called inside another: BEGIN would fail, and the
// rollback would undo the outer change.
void SqliteStore::write_mark(bool set) {
  try {
    connection_->exec("BEGIN IMMEDIATE");
    set_user_version(set);
    connection_->exec("COMMIT");
  } catch (...) {
    connection_->rollback_quietly();
    throw;
  }
}

void SqliteStore::begin_read() {
  connection_->exec("BEGIN");
  // Takes SQLite's read lock now, under ours, rolling back the journal of a
  // change that a dead station left; and sees whether another station has
  // given the file its checksums since.
  read_schema();
}

void SqliteStore::begin_update() {
  // Takes the write lock at once, so no other connection can change the schema between read_schema
  // and the commit.
  connection_->exec("BEGIN IMMEDIATE");
  read_schema();
}

void SqliteStore::commit(bool clear_mark) {
  // Clearing the mark inside the change's own transaction makes both take effect together or not
  // at all.
  if (clear_mark) set_user_version(false);
  connection_->exec("COMMIT");
}

// SQLite may have rolled a failed transaction back already.
void SqliteStore::rollback() noexcept { connection_->rollback_quietly(); }

std::optional<int64_t> SqliteStore::find_index(std::string_view name) {
  auto q = connection_->query("SELECT id FROM indexes WHERE name = ?1");
  q.bind(1, name);
  if (!q.step()) return std::nullopt;
  return q.integer(0);
}

void SqliteStore::create_index(std::string_view name) {
  if (find_index(name)) throw platform_error(kDbIndexExists, std::string(name));
  auto q = connection_->query("INSERT INTO indexes (name) VALUES (?1)");
  q.bind(1, name);
  q.step();
}

std::vector<std::string> SqliteStore::index_names() {
  std::vector<std::string> names;
  auto q = connection_->query("SELECT name FROM indexes ORDER BY id");
  while (q.step()) names.push_back(q.text(0));
  return names;
}

int64_t SqliteStore::count_keys(int64_t index) {
  auto q = connection_->query("SELECT count(*) FROM keys WHERE idx = ?1");
  q.bind(1, index);
  q.step();
  return q.integer(0);
}

record_ref SqliteStore::add_record(std::string_view chain, std::string_view record_text) {
  if (!sums_) {
    auto q = connection_->query("INSERT INTO records (chain, record) VALUES (?1, ?2) RETURNING id");
    q.bind(1, chain).bind(2, record_text);
    q.step();
    record_ref id = q.integer(0);
    // RETURNING hands over its row before the statement is done, so it is stepped to its end.
    while (q.step()) {
    }
    return id;
  }
  // The place SQLite would give the record, known before it is written, as
  // its checksum covers it.
  const record_ref id = connection_->query_integer("SELECT coalesce(max(id), 0) + 1 FROM records");
  auto q =
      connection_->query("INSERT INTO records (id, chain, record, sum) VALUES (?1, ?2, ?3, ?4)");
  q.bind(1, id).bind(2, chain).bind(3, record_text).bind(4, record_sum(id, chain, record_text));
  q.step();
  return id;
}

std::optional<std::string> SqliteStore::get_record(record_ref record) {
  auto q = query(kGetRecord);
  q.bind(1, record);
  if (!q.step()) return std::nullopt;
  // The whole row is read for its checksum, which covers the id and chain too.
  return std::move(record_row(q).text);
}

std::optional<StoredRecord> SqliteStore::next_record(record_ref after) {
  auto q = query(kNextRecord);
  q.bind(1, after);
  if (!q.step()) return std::nullopt;
  return record_row(q);
}

std::vector<std::pair<std::string, int64_t>> SqliteStore::record_counts() {
  std::vector<std::pair<std::string, int64_t>> counts;
  auto q = connection_->query("SELECT chain, count(*) FROM records GROUP BY chain ORDER BY chain");
  while (q.step()) counts.emplace_back(q.text(0), q.integer(1));
  return counts;
}

// A key already there for the same record is left as it is. OR IGNORE does not cover foreign keys,
// so an unknown index or record still raises.
void SqliteStore::add_key(int64_t index, std::string_view key, record_ref record) {
  if (!sums_) {
    auto q =
        connection_->query("INSERT OR IGNORE INTO keys (idx, key, record) VALUES (?1, ?2, ?3)");
    q.bind(1, index).bind(2, key).bind(3, record);
    q.step();
    return;
  }
  auto q = connection_->query(
      "INSERT OR IGNORE INTO keys (idx, key, record, sum) VALUES (?1, ?2, ?3, ?4)");
  q.bind(1, index).bind(2, key).bind(3, record).bind(4, key_sum(index, key, record));
  q.step();
}

std::optional<KeyEntry> SqliteStore::first_key(int64_t index) {
  auto q = query(kFirstKey);
  q.bind(1, index);
  return first_key_row(index, q);
}

std::optional<KeyEntry> SqliteStore::find_key(int64_t index, std::string_view key) {
  auto q = query(kFindKey);
  q.bind(1, index).bind(2, key);
  return first_key_row(index, q);
}

std::optional<KeyEntry> SqliteStore::next_key(int64_t index, const KeyEntry& after) {
  auto q = query(kNextKey);
  q.bind(1, index).bind(2, after.key).bind(3, after.record);
  return first_key_row(index, q);
}

// Reading can go on from the last ref received, and gaps in the ids do no harm: with 3 and 7
// stored, the first record after 3 or after 5 is 7. A mismatch raises and gives none of the batch.
std::vector<StoredRecord> SqliteStore::records_after(record_ref after, int64_t limit) {
  std::vector<StoredRecord> records;
  auto q = query(kRecordsAfter);
  q.bind(1, after).bind(2, limit);
  while (q.step()) records.push_back(record_row(q));
  return records;
}

std::vector<KeyEntry> SqliteStore::keys_after(int64_t index, const std::optional<KeyEntry>& after,
                                              int64_t limit) {
  std::vector<KeyEntry> keys;
  // The limit is ?4 when there is a key to start after and ?2 when there is none, so the binding
  // must follow the statement chosen.
  auto q = query(after ? kKeysAfter : kKeysFromFirst);
  if (after) {
    q.bind(1, index).bind(2, after->key).bind(3, after->record).bind(4, limit);
  } else {
    q.bind(1, index).bind(2, limit);
  }
  while (q.step()) keys.push_back(key_row(index, q));
  return keys;
}

std::vector<std::string> SqliteStore::check() {
  std::vector<std::string> problems;
  {
    auto q = connection_->query("PRAGMA integrity_check");
    while (q.step()) {
      std::string line = q.text(0);
      if (line != "ok") problems.push_back(line);
    }
  }
  // The LEFT JOINs keep keys whose index or record is missing, with NULL for the absent side. A
  // key of missing index 7 is shown under the name #7, and one lacking both gives two problems.
  auto q = connection_->query(
      "SELECT coalesce(i.name, '#' || k.idx), k.key, k.record,"
      " i.id IS NULL, r.id IS NULL FROM keys k"
      " LEFT JOIN indexes i ON i.id = k.idx LEFT JOIN records r ON r.id = k.record"
      " WHERE i.id IS NULL OR r.id IS NULL ORDER BY k.idx, k.key, k.record");
  while (q.step()) {
    std::string where = "key \"" + q.text(1) + "\" of index \"" + q.text(0) + "\"";
    if (q.integer(3) != 0) problems.push_back(where + " belongs to no index");
    if (q.integer(4) != 0) {
      problems.push_back(where + " refers to missing record " + std::to_string(q.integer(2)));
    }
  }
  if (problems.empty() && sums_) check_sums(problems);
  return problems;
}

// Every record and key against its checksum, in a pass of SQLite's own
// over each table; the records named by their place in export order.
void SqliteStore::check_sums(std::vector<std::string>& problems) {
  constexpr char kMismatch[] = " does not match its checksum (error 1329)";
  static_assert(kDbChecksumMismatch == 1329, "the text above names the code");
  // IS NOT counts NULL as different, so a row without a sum is reported; with <> it would be
  // passed over. Each pass stops at 100 rows.
  for (auto q = connection_->query(
           "SELECT id, chain FROM records WHERE sum IS NOT record_sum(id, chain, record)"
           " ORDER BY id LIMIT 100");
       q.step();) {
    // With ids 1, 2 and 5, record 5 is in place 3.
    const std::string place =
        connection_->query_text("SELECT count(*) FROM records WHERE id <= ?1", q.integer(0));
    problems.push_back("record " + place + " in export order (" + q.text(1) + ")" + kMismatch);
  }
  for (auto q = connection_->query(
           "SELECT idx, key, record FROM keys WHERE sum IS NOT key_sum(idx, key, record)"
           " ORDER BY idx, key, record LIMIT 100");
       q.step();) {
    const std::string index =
        connection_->query_text("SELECT name FROM indexes WHERE id = ?1", q.integer(0));
    problems.push_back("key \"" + q.text(1) + "\" of index \"" + index + "\" (of record " +
                       std::to_string(q.integer(2)) + ")" + kMismatch);
  }
}

std::optional<Store::Summed> SqliteStore::add_checksums() {
  if (sums_) return std::nullopt;
  // Needs a transaction opened by the caller: stopped halfway, it could leave the column in one
  // table only, which read_schema refuses.
  connection_->exec(kAddSums);
  sums_ = true;
  return Summed{connection_->query_integer("SELECT count(*) FROM records"),
                connection_->query_integer("SELECT count(*) FROM keys")};
}

}  // namespace platform
