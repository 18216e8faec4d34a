#include "platform/db/file/sqlite_store.h"

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/file/schema.h"

namespace platform {

namespace {

std::optional<KeyEntry> key_row(SqliteConnection::Query& q) {
  if (!q.step()) return std::nullopt;
  return KeyEntry{q.text(0), q.integer(1)};
}

}  // namespace

void SqliteStore::create_database() {
  // SQLite takes the empty file for an empty database.
  connection_->exec("PRAGMA journal_mode = DELETE");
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
  connection_->exec("PRAGMA foreign_keys = ON");
  if (!shared_) connection_->exec("PRAGMA journal_mode = DELETE");
  if (!schema_present()) throw platform_error(kDbDamaged, "tables missing");
  ready_ = true;
}

bool SqliteStore::schema_present() { return connection_->query_integer(kCountSchemaTables) == 3; }

bool SqliteStore::mark() { return connection_->query_integer("PRAGMA user_version") != 0; }

void SqliteStore::set_user_version(bool set) {
  static_assert(kUpdateMarkSet == 1, "the statement below writes the mark");
  connection_->exec(set ? "PRAGMA user_version = 1" : "PRAGMA user_version = 0");
}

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
  // change that a dead station left.
  schema_present();
}

void SqliteStore::begin_update() { connection_->exec("BEGIN IMMEDIATE"); }

void SqliteStore::commit(bool clear_mark) {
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
  auto q = connection_->query("INSERT INTO records (chain, record) VALUES (?1, ?2) RETURNING id");
  q.bind(1, chain).bind(2, record_text);
  q.step();
  record_ref id = q.integer(0);
  while (q.step()) {
  }
  return id;
}

std::optional<std::string> SqliteStore::get_record(record_ref record) {
  auto q = connection_->query("SELECT record FROM records WHERE id = ?1");
  q.bind(1, record);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

std::optional<StoredRecord> SqliteStore::next_record(record_ref after) {
  auto q =
      connection_->query("SELECT id, chain, record FROM records WHERE id > ?1 ORDER BY id LIMIT 1");
  q.bind(1, after);
  if (!q.step()) return std::nullopt;
  return StoredRecord{q.integer(0), q.text(1), q.text(2)};
}

std::vector<std::pair<std::string, int64_t>> SqliteStore::record_counts() {
  std::vector<std::pair<std::string, int64_t>> counts;
  auto q = connection_->query("SELECT chain, count(*) FROM records GROUP BY chain ORDER BY chain");
  while (q.step()) counts.emplace_back(q.text(0), q.integer(1));
  return counts;
}

void SqliteStore::add_key(int64_t index, std::string_view key, record_ref record) {
  auto q = connection_->query("INSERT OR IGNORE INTO keys (idx, key, record) VALUES (?1, ?2, ?3)");
  q.bind(1, index).bind(2, key).bind(3, record);
  q.step();
}

std::optional<KeyEntry> SqliteStore::first_key(int64_t index) {
  auto q = connection_->query(
      "SELECT key, record FROM keys WHERE idx = ?1 ORDER BY key, record LIMIT 1");
  q.bind(1, index);
  return key_row(q);
}

std::optional<KeyEntry> SqliteStore::find_key(int64_t index, std::string_view key) {
  auto q = connection_->query(
      "SELECT key, record FROM keys WHERE idx = ?1 AND key = ?2 ORDER BY record LIMIT 1");
  q.bind(1, index).bind(2, key);
  return key_row(q);
}

std::optional<KeyEntry> SqliteStore::next_key(int64_t index, const KeyEntry& after) {
  auto q = connection_->query(
      "SELECT key, record FROM keys WHERE idx = ?1 AND (key, record) > (?2, ?3)"
      " ORDER BY key, record LIMIT 1");
  q.bind(1, index).bind(2, after.key).bind(3, after.record);
  return key_row(q);
}

std::vector<StoredRecord> SqliteStore::records_after(record_ref after, int64_t limit) {
  std::vector<StoredRecord> records;
  auto q = connection_->query(
      "SELECT id, chain, record FROM records WHERE id > ?1 ORDER BY id LIMIT ?2");
  q.bind(1, after).bind(2, limit);
  while (q.step()) records.push_back(StoredRecord{q.integer(0), q.text(1), q.text(2)});
  return records;
}

std::vector<KeyEntry> SqliteStore::keys_after(int64_t index, const std::optional<KeyEntry>& after,
                                              int64_t limit) {
  std::vector<KeyEntry> keys;
  if (!after) {
    auto q = connection_->query(
        "SELECT key, record FROM keys WHERE idx = ?1 ORDER BY key, record LIMIT ?2");
    q.bind(1, index).bind(2, limit);
    while (q.step()) keys.push_back(KeyEntry{q.text(0), q.integer(1)});
    return keys;
  }
  auto q = connection_->query(
      "SELECT key, record FROM keys WHERE idx = ?1 AND (key, record) > (?2, ?3)"
      " ORDER BY key, record LIMIT ?4");
  q.bind(1, index).bind(2, after->key).bind(3, after->record).bind(4, limit);
  while (q.step()) keys.push_back(KeyEntry{q.text(0), q.integer(1)});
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
  return problems;
}

}  // namespace platform
