#ifndef TESTS_PLATFORM_DB_DB_TEST_UTIL_H_
#define TESTS_PLATFORM_DB_DB_TEST_UTIL_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/db/file/record_sums.h"
#include "platform/db/file/storage_env.h"
#include "platform/db/record_database.h"

namespace platform {

// Where a database under test is kept: a file, or a schema on the test
// server. Suites of cases every back end must pass run once for each.
enum class Backend { file, server };

inline void PrintTo(Backend backend, std::ostream* os) {
  *os << (backend == Backend::file ? "file" : "server");
}

inline std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::file ? "File" : "Server";
}

// The code that `action` raises, or nullopt when it raises nothing.
inline std::optional<int> raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform_error& e) {
    return e.code();
  }
  return std::nullopt;
}

// Runs SQL on a file directly, as another program could; it may call
// record_sum and key_sum, the checksums of our files.
inline void raw_sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(add_sum_functions(db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// raw_sql, then every record and key given the checksum of what it holds
// now, as a program that writes our files would: damage that only the
// content's own rules can find.
inline void resummed_sql(const std::string& path, const std::string& sql) {
  raw_sql(path, sql +
                    ";UPDATE records SET sum = record_sum(id, chain, record);"
                    "UPDATE keys SET sum = key_sum(idx, key, record);");
}

// Makes a file as files were before they kept checksums: no checksum column.
inline void drop_checksums(const std::string& path) {
  raw_sql(path, "ALTER TABLE records DROP COLUMN sum; ALTER TABLE keys DROP COLUMN sum;");
}

// Creates a database with one index "To ID" holding `keys`, one mailitem
// record per key, and closes it.
inline void make_database(const std::string& path, const std::vector<std::string>& keys) {
  RecordDatabase db;
  db.create_database(database_id::dba, path, place::in_file);
  db.begin_transaction(database_id::dba, access_mode::readwrite);
  db.create_index(database_id::dba, "To ID");
  index_id to = db.open_index(database_id::dba, "To ID");
  for (const std::string& key : keys) {
    record_ref r = db.add_record(database_id::dba, "mailitem",
                                 "mailitem(\"" + key + "\",\"a\",\"b\",\"c\",\"d\",\"e\")");
    db.add_key(database_id::dba, to, key, r);
  }
  db.end_transaction(database_id::dba);
  db.close_database(database_id::dba);
}

// The keys of an index, in order, read through a shared read transaction.
inline std::vector<std::string> keys_of(const std::string& path, const std::string& index) {
  RecordDatabase db;
  db.open_database_shared(database_id::dba, path, access_mode::read, deny_mode::denynone);
  db.begin_transaction(database_id::dba, access_mode::read);
  index_id i = db.open_index(database_id::dba, index);
  std::vector<std::string> keys;
  for (bool at = db.first_key(database_id::dba, i); at; at = db.next_key(database_id::dba, i)) {
    keys.push_back(db.current_key(database_id::dba, i)->key);
  }
  db.end_transaction(database_id::dba);
  db.close_database(database_id::dba);
  return keys;
}

// Whether the file's update mark is set (read without judging it).
inline bool marked(const std::string& path) {
  RecordDatabase db;
  db.open_database_shared(database_id::dba, path, access_mode::read, deny_mode::denynone);
  bool set = db.update_mark_set(database_id::dba);
  db.close_database(database_id::dba);
  return set;
}

// Whether a station has announced itself as a waiting writer on the file
// (an exclusive lock on the writer-intent byte), asked without waiting.
inline bool writer_announced(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe = {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kWriterIntentOffset;
  probe.l_len = 1;
  bool held = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  close(fd);
  return held;
}

}  // namespace platform

#endif  // TESTS_PLATFORM_DB_DB_TEST_UTIL_H_
