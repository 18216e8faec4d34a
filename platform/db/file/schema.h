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
// The update mark is the header's user_version (kUpdateMarkSet or 0), the
// application id kRecordDatabaseId.
extern const char kCreateSchema[];

// Counts the tables of kCreateSchema present in a file (3 in a sound one).
extern const char kCountSchemaTables[];

}  // namespace platform

#endif  // PLATFORM_DB_FILE_SCHEMA_H_
