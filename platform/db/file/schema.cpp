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
  if (size < kHeaderSize) return false;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
  // Bytes 18 and 19: the read and write format versions, 1 = rollback journal.
  if (header[18] != 1 || header[19] != 1) return false;
  return big_endian(header + 68) == static_cast<uint32_t>(kRecordDatabaseId);
}

const char kCreateSchema[] =
    "CREATE TABLE records ("
    "  id INTEGER PRIMARY KEY,"
    "  chain TEXT NOT NULL,"
    "  record TEXT NOT NULL);"
    "CREATE INDEX records_by_chain ON records (chain, id);"
    "CREATE TABLE indexes ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE keys ("
    "  idx INTEGER NOT NULL REFERENCES indexes (id),"
    "  key TEXT NOT NULL,"
    "  record INTEGER NOT NULL REFERENCES records (id),"
    "  PRIMARY KEY (idx, key, record)) WITHOUT ROWID;";

const char kCountSchemaTables[] =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"
    " AND name IN ('records', 'indexes', 'keys')";

}  // namespace platform
