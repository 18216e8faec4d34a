#ifndef PLATFORM_DB_FILE_RECORD_SUMS_H_
#define PLATFORM_DB_FILE_RECORD_SUMS_H_

#include <cstdint>
#include <string_view>

#include "platform/db/db_types.h"

struct sqlite3;

namespace platform {

// CRC-32C (Castagnoli) of `bytes`, continuing from `crc` (0 to start), by
// the processor's CRC instruction where it has one.
uint32_t crc32c(std::string_view bytes, uint32_t crc = 0);
// The same by tables alone, as crc32c computes it on other processors.
uint32_t crc32c_by_tables(std::string_view bytes, uint32_t crc = 0);

// The checksum a database file keeps beside each record and each key,
// over everything a damaged byte could change unseen: a record's place,
// chain and text; a key's index row, text and record. Each number goes in
// as 8 bytes and each text after its length, so no two rows share an input.
int64_t record_sum(record_ref record, std::string_view chain, std::string_view text);
int64_t key_sum(int64_t index, std::string_view key, record_ref record);

// Makes the two known to SQL on `db` as record_sum(id, chain, record) and
// key_sum(idx, key, record), for statements that give or check the
// checksums of whole tables. An SQLite result code.
int add_sum_functions(sqlite3* db);

}  // namespace platform

#endif  // PLATFORM_DB_FILE_RECORD_SUMS_H_
