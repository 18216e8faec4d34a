#ifndef PLATFORM_DB_SCHEMA_H_
#define PLATFORM_DB_SCHEMA_H_

#include <cstddef>
#include <cstdint>

namespace platform {

// The SQLite application id that marks a file as one of our record
// databases ("MBOX").
inline constexpr int32_t kRecordDatabaseId = 0x4d424f58;

// Size of an SQLite file header.
inline constexpr size_t kHeaderSize = 100;

// Whether the start of a file is the header of one of our record databases:
// an SQLite 3 file in rollback-journal mode (WAL cannot work over a network
// file system, so our files never use it) carrying our application id.
bool is_record_database_header(const uint8_t* header, size_t size);

// The tables of a record database.
//  records: every record, in the chain it was added to, as its record text.
//  indexes: the named indexes.
//  keys:    (index, key, record); its primary key makes first_key and
//           find_key a single B-tree seek.
// The update mark is the header's user_version: kUpdateMarkSet while a
// change is under way, 0 otherwise.
extern const char kCreateSchema[];
inline constexpr int kUpdateMarkSet = 1;

// Counts the tables of kCreateSchema present in a file (3 in a sound one).
extern const char kCountSchemaTables[];

}  // namespace platform

#endif  // PLATFORM_DB_SCHEMA_H_
