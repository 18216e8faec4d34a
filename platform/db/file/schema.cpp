/*
 * Recognises a record database by its first bytes and holds the SQL that creates its tables,
 * inspects them and adds checksums to them. The header test needs no SQLite connection, while the
 * SQL texts run over one. A file built by kCreateSchema and one upgraded by kAddSums must end up
 * with the same columns, which kReadSchema counts.
 */
#include "platform/db/file/schema.h"

#include <cstring>

namespace platform {

namespace {

uint32_t big_endian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool is_record_database_header(const uint8_t* header, size_t size) {
  static const char kMagic[] = "SQLite format 3";  // with its terminating zero
  // Checked first, as the tests below read up to byte 71.
  if (size < kHeaderSize) return false;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
  // Bytes 18 and 19: the read and write format versions, 1 = rollback journal.
  if (header[18] != 1 || header[19] != 1) return false;
  // The application id is stored high byte first: 4d 42 4f 58 reads as 0x4d424f58.
  return big_endian(header + 68) == static_cast<uint32_t>(kRecordDatabaseId);
}

const char kCreateSchema[] =
    "CREATE TABLE records ("
    "  id INTEGER PRIMARY KEY,"
    "  chain TEXT NOT NULL,"
    "  record TEXT NOT NULL,"
    "  sum INTEGER);"
    "CREATE INDEX records_by_chain ON records (chain, id);"
    "CREATE TABLE indexes ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE keys ("
    "  idx INTEGER NOT NULL REFERENCES indexes (id),"
    "  key TEXT NOT NULL,"
    "  record INTEGER NOT NULL REFERENCES records (id),"
    "  sum INTEGER,"
    "  PRIMARY KEY (idx, key, record)) WITHOUT ROWID;";

const char kReadSchema[] =
    "SELECT (SELECT count(*) FROM sqlite_schema WHERE type = 'table'"
    "   AND name IN ('records', 'indexes', 'keys')),"
    " (SELECT count(*) FROM pragma_table_info('records') WHERE name = 'sum')"
    " + (SELECT count(*) FROM pragma_table_info('keys') WHERE name = 'sum')";

// The checksum columns, last in each table as create makes them, then
// every row's checksum.
const char kAddSums[] =
    "ALTER TABLE records ADD COLUMN sum INTEGER;"
    "ALTER TABLE keys ADD COLUMN sum INTEGER;"
    "UPDATE records SET sum = record_sum(id, chain, record);"
    "UPDATE keys SET sum = key_sum(idx, key, record);";

}  // namespace platform
