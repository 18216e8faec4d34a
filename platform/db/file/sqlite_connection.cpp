/*
 * Wraps one SQLite handle and the statements prepared on it. query() looks a statement up by its
 * text's address, prepares it on first use and lends it out as a Query; the caller binds, steps
 * and reads columns, and the Query's end resets the statement for its next use. One text has one
 * statement, so two Query objects for the same text must not be in use at once. Result codes that
 * mean failure become platform_error.
 */
#include "platform/db/file/sqlite_connection.h"

#include <sqlite3.h>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/file/failure_codes.h"
#include "platform/db/file/record_sums.h"

namespace platform {

SqliteConnection::Query::Query(SqliteConnection* connection, sqlite3_stmt* statement)
    : connection_(connection), statement_(statement) {}

SqliteConnection::Query::~Query() {
  // The result is not needed: reset repeats the error of the last step, which step() has raised
  // already.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

SqliteConnection::Query& SqliteConnection::Query::bind(int parameter, int64_t value) {
  int rc = sqlite3_bind_int64(statement_, parameter, value);
  if (rc != SQLITE_OK) connection_->fail(rc, "binding");
  return *this;
}

SqliteConnection::Query& SqliteConnection::Query::bind(int parameter, std::string_view value) {
  // SQLITE_TRANSIENT has SQLite copy the text now, so the caller's view need not last until
  // step().
  int rc = sqlite3_bind_text64(statement_, parameter, value.data(), value.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
  if (rc != SQLITE_OK) connection_->fail(rc, "binding");
  return *this;
}

bool SqliteConnection::Query::step() {
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  connection_->fail(rc, sqlite3_sql(statement_));
}

int64_t SqliteConnection::Query::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string SqliteConnection::Query::text(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

SqliteConnection::SqliteConnection(const std::string& path, bool writable, const char* vfs) {
  int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, vfs);
  if (rc != SQLITE_OK) {
    // The handle exists even when opening failed; it holds the message.
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    // A constructor that throws gets no destructor call, so the handle is closed here, after its
    // message has been copied.
    sqlite3_close(db_);
    throw platform_error(code_for_sqlite(rc), path + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
  rc = add_sum_functions(db_);
  if (rc != SQLITE_OK) {
    sqlite3_close(db_);
    throw platform_error(code_for_sqlite(rc), path + ": checksum functions");
  }
}

SqliteConnection::~SqliteConnection() {
  // Statements go before the handle; sqlite3_close_v2 would otherwise keep the connection open
  // until the last one is finalized.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

void SqliteConnection::exec(const char* sql) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(rc, sql);
}

SqliteConnection::Query SqliteConnection::query(const char* sql) {
  // The key is the pointer, not the characters: reusing a buffer for another text would find the
  // old statement.
  sqlite3_stmt*& statement = statements_[sql];
  if (statement == nullptr) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
      statements_.erase(sql);
      // Every statement here is fixed and sound, so one that does not
      // prepare names a table or column that the file lacks.
      if ((rc & 0xff) == SQLITE_ERROR) {
        throw platform_error(kDbDamaged, std::string(sqlite3_errmsg(db_)) + " [" + sql + "]");
      }
      fail(rc, sql);
    }
  }
  return Query(this, statement);
}

int64_t SqliteConnection::query_integer(const char* sql) {
  Query q = query(sql);
  // No row reads as 0, the same as a stored 0.
  return q.step() ? q.integer(0) : 0;
}

std::string SqliteConnection::query_text(const char* sql, int64_t parameter) {
  Query q = query(sql);
  q.bind(1, parameter);
  return q.step() ? q.text(0) : std::string();
}

bool SqliteConnection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteConnection::rollback_quietly() noexcept {
  // SQLite ends the transaction itself after some errors, and a ROLLBACK would then fail.
  if (in_transaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteConnection::set_busy_timeout(int milliseconds) {
  sqlite3_busy_timeout(db_, milliseconds);
}

void SqliteConnection::fail(int result, std::string_view doing) const {
  throw platform_error(code_for_sqlite(result),
                       std::string(sqlite3_errmsg(db_)) + " [" + std::string(doing) + "]");
}

}  // namespace platform
