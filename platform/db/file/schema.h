#ifndef PLATFORM_DB_FILE_SCHEMA_H_
#define PLATFORM_DB_FILE_SCHEMA_H_

#include <cstddef>
#include <cstdint>

#include "platform/db/store.h"

namespace platform {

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
// Each record and key carries its checksum (record_sums.h) in `sum`,
// written with it and compared whenever it is read. A file made before the
// column existed has none in either table and is read without them until
// kAddSums gives it them.
// The update mark is the header's user_version (kUpdateMarkSet or 0), the
// application id kRecordDatabaseId.
extern const char kCreateSchema[];

// One row: how many of kCreateSchema's tables a file holds (3 in a sound
// one), and how many of them have the checksum column (2, or 0 in a file
// made before it).
extern const char kReadSchema[];
inline constexpr int64_t kSchemaTables = 3;
inline constexpr int64_t kSumColumns = 2;

// Gives a file made before the checksum column the column, and every
// record and key its checksum (needs add_sum_functions on the connection).
extern const char kAddSums[];

}  // namespace platform

#endif  // PLATFORM_DB_FILE_SCHEMA_H_
