#ifndef PLATFORM_DB_FILE_SQLITE_CONNECTION_H_
#define PLATFORM_DB_FILE_SQLITE_CONNECTION_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One SQLite connection with its prepared statements. Every failure raises
// platform_error with the record database's code for it. Statements are
// fixed texts; every value goes in as a bound parameter.
class SqliteConnection {
 public:
  // A prepared statement in use; it is reset (its read cursor and bindings
  // let go) when the Query goes, so no statement keeps a lock afterwards.
  class Query {
   public:
    Query(SqliteConnection* connection, sqlite3_stmt* statement);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int parameter, int64_t value);
    Query& bind(int parameter, std::string_view value);

    // Steps to the next row; false when there is none.
    bool step();
    int64_t integer(int column) const;
    std::string text(int column) const;

   private:
    SqliteConnection* connection_;
    sqlite3_stmt* statement_;
  };

  // Opens an existing file through the VFS named (nullptr: the default),
  // with the checksum functions known to its SQL (record_sums.h).
  SqliteConnection(const std::string& path, bool writable, const char* vfs);
  // Closes; a transaction still open is rolled back.
  ~SqliteConnection();

  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs fixed statements that take no parameters.
  void exec(const char* sql);

  // The statement for `sql` (prepared once; `sql` must be a fixed text).
  Query query(const char* sql);

  // Runs a query that yields one integer.
  int64_t query_integer(const char* sql);

  // Runs a query that yields one value, with ?1 bound to `parameter`; the
  // value as text ("" when there is no row).
  std::string query_text(const char* sql, int64_t parameter);

  bool in_transaction() const;

  // Rolls back a transaction that is still open; never raises.
  void rollback_quietly() noexcept;

  void set_busy_timeout(int milliseconds);

  // Raises the error for an SQLite result code.
  [[noreturn]] void fail(int result, std::string_view doing) const;

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace platform

#endif  // PLATFORM_DB_FILE_SQLITE_CONNECTION_H_
