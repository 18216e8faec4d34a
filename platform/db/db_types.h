#ifndef PLATFORM_DB_DB_TYPES_H_
#define PLATFORM_DB_DB_TYPES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace platform {

// The selector under which a program knows an open database.
enum class database_id { dba };

// Where an open database is kept. Only files are supported; the other places
// are kept for the programs that name them.
enum class place { in_memory = 1, in_ems = 2, in_file = 3 };

// What a station does with a shared database, and what it denies the others
// for as long as it has the database open.
enum class access_mode { read = 1, readwrite = 2 };
enum class deny_mode { denynone = 1, denywrite = 2, denyall = 3 };

// An open index of one open database (a small number, valid until
// close_index or close_database).
using index_id = int;

// A record's place in its database, stable for the life of the record.
using record_ref = int64_t;

// One key of an index: its text and the record it refers to.
struct KeyEntry {
  std::string key;
  record_ref record = 0;
  bool operator==(const KeyEntry&) const = default;
};

// A key with the place of its index among the database's index names
// (in the order the indexes were made).
struct IndexedKey {
  size_t index = 0;
  KeyEntry entry;
};

// A stored record: its place, its chain and its record text.
struct StoredRecord {
  record_ref ref = 0;
  std::string chain;
  std::string text;
  bool operator==(const StoredRecord&) const = default;
};

// A record to be stored: its chain and its record text.
struct NewRecord {
  std::string chain;
  std::string text;
};

// The reads of a read transaction when all of them are known as it
// begins: nothing (a check that transactions work), or the look-up of `key`
// in the index named `index` (the index opened, its first key taken, the
// key found). A back end that pays a round trip for each statement then
// reads them with the begin, and ends its own transaction with them.
struct ReadPlan {
  std::string index;  // empty: nothing is read
  std::string key;

  static ReadPlan nothing() { return {}; }
  static ReadPlan look_up(std::string index, std::string key) {
    return {std::move(index), std::move(key)};
  }
};

}  // namespace platform

#endif  // PLATFORM_DB_DB_TYPES_H_
