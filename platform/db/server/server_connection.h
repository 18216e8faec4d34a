#ifndef PLATFORM_DB_SERVER_SERVER_CONNECTION_H_
#define PLATFORM_DB_SERVER_SERVER_CONNECTION_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"
#include "platform/db/server/server_wait.h"

struct pg_conn;
struct pg_result;

namespace platform {

// One connection to the database server (libpq). Every failure raises
// platform_error: 1356 for a name that is no connection URI, 1350 when the
// server cannot be reached, 1355 when a TLS certificate does not pass its
// check, 1351 when the server refuses the login, 1332 when it turns the
// login away for now (too many clients, a connection limit, starting up),
// 1352 when the link is lost, or the record database's code for the
// server's error (server_failure_code). The detail is libpq's reason, or
// the server's own message and SQLSTATE; for a right the role lacks
// (42501) it first says which right the statement needed:
// "permission denied (mail needs SELECT on mailbox.keys): ...".
//
// Statements are fixed texts with the schema's quoted name put in; every
// value goes in as a bound parameter.
class ServerConnection {
 public:
  // A bound parameter: bytes (bytea, sent as they are), an integer (bigint)
  // or a name (text).
  struct Param {
    enum class Kind { bytes, integer, name };
    Kind kind;
    std::string value;
    static Param bytes(std::string_view v) { return {Kind::bytes, std::string(v)}; }
    static Param integer(int64_t v) { return {Kind::integer, std::to_string(v)}; }
    static Param name(std::string_view v) { return {Kind::name, std::string(v)}; }
  };

  // The rows of a statement, in binary form.
  class Result {
   public:
    explicit Result(pg_result* result) : result_(result) {}
    ~Result();
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const;
    // Whether a column holds NULL (a LEFT JOIN that found nothing).
    bool null(int row, int column) const;
    // A bigint, integer, smallint or boolean column.
    int64_t integer(int row, int column) const;
    // A bytea or text column.
    std::string bytes(int row, int column) const;
    // The command tag ("COMMIT", "ROLLBACK", "INSERT 0 1", ...).
    std::string command() const;

   private:
    pg_result* result_;
  };

  // A statement of a pipeline, with its parameters.
  struct Statement {
    std::string sql;
    std::vector<Param> params;
  };
  // The server's answer to one statement of a pipeline: its rows, or the
  // failure it met, or neither when an earlier one failed and the server
  // skipped it.
  struct Answer {
    std::optional<Result> rows;
    std::optional<platform_error> failure;
  };

  // Connects to the server a connection URI names, within the wait limit
  // (server_wait.h). Keepalives the URI does not set are set here, so that
  // a link that dies does not make a station hang, and the program's name
  // as application_name. Nothing is set for the session: a pooler may hand
  // the server connection to another client between transactions.
  explicit ServerConnection(const std::string& uri);
  // Closes the link; the server rolls back a transaction still open and
  // lets go of the connection's locks.
  ~ServerConnection();

  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // The schema that holds the mailbox: the first name of the search_path
  // option in effect (the URI's, a service file's or PGOPTIONS'), else
  // "mailbox".
  const std::string& schema() const { return schema_; }
  // What named the schema: "URI", "service file", "PGOPTIONS" or "default".
  const std::string& schema_origin() const { return schema_origin_; }
  // `name` quoted for a statement (PQescapeIdentifier).
  std::string identifier(std::string_view name) const;

  // Runs one statement. Every statement's answer is awaited within the
  // wait limit; a server silent past it has the statement cancelled and
  // raises 1352, and the connection is not used again.
  Result run(const std::string& sql, const std::vector<Param>& params = {});
  // Runs statements without parameters, separated by semicolons, in one
  // round trip; the rows of the last one come in text form.
  Result script(const std::string& sql);
  // Sends statements in one round trip (libpq's pipeline mode) and gives
  // each one's answer, in their order, rows in binary form as run gives
  // them. A statement that fails stops the server at it: the rest are
  // skipped, and a transaction it was in may only be rolled back. Raises
  // only when the link fails (1352), as run does.
  std::vector<Answer> pipeline(const std::vector<Statement>& statements);
  // Runs a `COPY ... FROM STDIN` statement with `data` as its rows, in the
  // statement's form (copy_rows.h); the number of rows stored.
  int64_t copy_in(const std::string& sql, std::string_view data);
  // Runs one statement that yields one integer.
  int64_t run_integer(const std::string& sql, const std::vector<Param>& params = {});

  // Whether the server is inside a transaction block for us.
  bool in_transaction() const;
  // Rolls back a transaction still open; never raises.
  void rollback_quietly() noexcept;

 private:
  void connect(const char* const* keywords, const char* const* values,
               ServerClock::time_point until);
  // Sends a statement with its parameters, binary results asked for.
  bool send(const std::string& sql, const std::vector<Param>& params);
  Result answer(bool sent, const std::string& sql);
  pg_result* last_result();
  // The next result of what was sent, awaited until `until` (then the
  // statement is cancelled and the connection given up); nullptr after the
  // last one of a statement.
  pg_result* next_result(ServerClock::time_point until);
  // Sends what libpq keeps of what was sent, within the wait limit.
  void flush();
  // A server silent past the wait limit: its statement cancelled, the
  // connection not used again, and 1352.
  [[noreturn]] void give_up();
  // What a failed statement `sql` met (its result is freed).
  platform_error failure(pg_result* result, const std::string& sql) const;
  [[noreturn]] void fail(pg_result* result, const std::string& sql) const;
  // The right the statement `sql` needed that the server's `message` says
  // was missing ("SELECT on mailbox.keys").
  std::string needed_right(const std::string& sql, std::string_view message) const;

  std::string uri_;
  pg_conn* conn_ = nullptr;
  bool silent_ = false;  // given up for not answering
  std::string schema_;
  std::string schema_origin_;
};

// The record database's code for a server error (SQLSTATE).
int server_failure_code(std::string_view sqlstate);

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SERVER_CONNECTION_H_
