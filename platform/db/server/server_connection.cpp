#include "platform/db/server/server_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/server/host_lookup.h"
#include "platform/db/server/server_wait.h"

namespace platform {

namespace {

constexpr char kDefaultSchema[] = "mailbox";

// The server's notices and warnings are not for the user's screen (nor for
// standard error, which is the screen of a console program).
void ignore_notice(void*, const char*) {}

// Type ids of the parameters (the server's built-in types).
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kTextOid = 25;

// Settings for a link the URI leaves open: how a link that died is noticed
// (server_wait.h). How long a connection may take is the wait limit's:
// libpq's connect_timeout bounds only a connection it makes without us
// polling.
struct DefaultSetting {
  const char* keyword;
  std::string value;
};
const DefaultSetting kDefaultSettings[] = {
    {"keepalives", "1"},
    {"keepalives_idle", std::to_string(kKeepaliveIdle)},
    {"keepalives_interval", std::to_string(kKeepaliveInterval)},
    {"keepalives_count", std::to_string(kKeepaliveCount)},
    {"tcp_user_timeout", std::to_string(kUnacknowledgedLimitMs)},
};

// The first name of a "search_path=" setting in the options parameter, read
// as the server reads it: a quoted name as it stands, any other in lower
// case.
std::string schema_from_options(const std::string& options) {
  size_t at = options.find("search_path=");
  if (at == std::string::npos) return kDefaultSchema;
  size_t pos = at + std::strlen("search_path=");
  std::string name;
  if (pos < options.size() && options[pos] == '"') {
    for (++pos; pos < options.size(); ++pos) {
      if (options[pos] == '"') {
        if (pos + 1 < options.size() && options[pos + 1] == '"') {
          name += '"';
          ++pos;
          continue;
        }
        break;
      }
      name += options[pos];
    }
  } else {
    for (; pos < options.size() && options[pos] != ',' && options[pos] != ' '; ++pos) {
      char c = options[pos];
      name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return name.empty() ? kDefaultSchema : name;
}

// libpq's message as one line: its lines joined, without the end's.
std::string one_line(std::string_view message) {
  std::string out;
  for (char c : message) {
    if (c == '\n' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// libpq's reason for a URI it cannot read, without what it quotes of the
// URI, which may be a password or hold one: a quotation is kept only when
// it is a character or two ("]"), too short for a secret.
std::string without_quotations(const std::string& reason) {
  std::string out;
  for (size_t at = 0; at < reason.size();) {
    const size_t open = reason.find('"', at);
    const size_t close = open == std::string::npos ? open : reason.find('"', open + 1);
    if (close == std::string::npos) {
      out += reason.substr(at, open == std::string::npos ? open : open - at);
      break;
    }
    out += reason.substr(at, open - at);
    if (close - open <= 3) out += reason.substr(open, close - open + 1);
    at = close + 1;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
  return out;
}

// A login the server answered with an error: its SQLSTATE and the message
// without it. libpq gives no SQLSTATE for a failed connection but writes
// it into the message in its verbose form: "FATAL:  53300: sorry, too many
// clients already", then a line "LOCATION:  ..." that is not for users.
struct LoginError {
  std::string sqlstate;  // "" when the server gave no answer
  std::string message;
};

LoginError login_error(std::string message) {
  LoginError out;
  size_t location = message.find("\nLOCATION:");
  if (location != std::string::npos) {
    message.erase(location, message.find('\n', location + 1) - location);
  }
  for (size_t at = message.find(":  "); at != std::string::npos; at = message.find(":  ", at + 1)) {
    const size_t code = at + 3;
    if (message.size() < code + 7 || message.compare(code + 5, 2, ": ") != 0) continue;
    bool sqlstate = true;
    for (size_t i = code; i < code + 5; ++i) {
      sqlstate = sqlstate && ((message[i] >= '0' && message[i] <= '9') ||
                              (message[i] >= 'A' && message[i] <= 'Z'));
    }
    if (!sqlstate) continue;
    out.sqlstate = message.substr(code, 5);
    message.erase(code, 7);  // "FATAL:  53300: sorry" becomes "FATAL:  sorry"
    break;
  }
  out.message = one_line(message);
  if (!out.sqlstate.empty()) out.message += " (SQLSTATE " + out.sqlstate + ")";
  return out;
}

// Raises what a failed login means: busy (1332) for a server that turns
// the login away for now (too many clients, a role's or a database's
// connection limit, 53300; starting up, 57P03), 1355 for a certificate
// that failed its check, refused (1351) for any
// other answer of the server, unreachable (1350) without one. A server
// that could not be reached or refused is not tried again for a while
// (server_wait.h); a busy one is, by the caller.
[[noreturn]] void login_failed(const std::string& uri, const std::string& libpq_message) {
  LoginError error = login_error(libpq_message);
  if (error.sqlstate == "53300" || error.sqlstate == "57P03") {
    throw platform_error(kDbLockNotObtained, error.message);
  }
  // A certificate that did not pass its check (the server's, or ours): no
  // answer of the server, but no server out of reach either.
  if (error.sqlstate.empty() && error.message.find("certificate") != std::string::npos) {
    throw platform_error(kDbServerCertificate, error.message);
  }
  platform_error failure(error.sqlstate.empty() ? kDbServerUnreachable : kDbServerLoginRefused,
                         error.message);
  remember_failure(uri, failure);
  throw failure;
}

// Why a wait for the server was given up.
std::string no_answer() {
  return "no answer from the server within " + std::to_string(kServerWaitLimit.count() / 1000) +
         " s";
}

int64_t big_endian(const char* p, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(p[i]);
  // Sign-extend the shorter integer types.
  if (size < 8 && size > 0 && (static_cast<unsigned char>(p[0]) & 0x80) != 0) {
    value |= ~uint64_t{0} << (8 * size);
  }
  return static_cast<int64_t>(value);
}

}  // namespace

int server_failure_code(std::string_view sqlstate) {
  if (sqlstate.starts_with("08") || sqlstate.starts_with("57P")) return kDbServerLinkLost;
  if (sqlstate.starts_with("28") || sqlstate == "3D000") return kDbServerLoginRefused;
  if (sqlstate == "42501") return kDbAccessDenied;
  if (sqlstate == "53100") return kDbDiskFull;
  if (sqlstate == "53200") return kDbNotEnoughMemory;
  if (sqlstate == "25006") return kDbReadOnly;
  if (sqlstate == "42P07" || sqlstate == "42P06") return kDbFileExists;
  if (sqlstate == "23503") return kDbNoSuchRecord;
  if (sqlstate == "42P01" || sqlstate == "3F000" || sqlstate == "42703") return kDbDamaged;
  return kDbServerFailure;
}

ServerConnection::Result::~Result() { PQclear(result_); }

int ServerConnection::Result::rows() const { return PQntuples(result_); }

bool ServerConnection::Result::null(int row, int column) const {
  return PQgetisnull(result_, row, column) == 1;
}

int64_t ServerConnection::Result::integer(int row, int column) const {
  return big_endian(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

std::string ServerConnection::Result::bytes(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column),
                     static_cast<size_t>(PQgetlength(result_, row, column)));
}

std::string ServerConnection::Result::command() const { return PQcmdStatus(result_); }

ServerConnection::ServerConnection(const std::string& uri) : uri_(uri) {
  // A server that did not answer a moment ago is not waited for again.
  if (std::optional<platform_error> failure = recent_failure(uri)) throw *failure;
  char* error = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(uri.c_str(), &error);
  if (parsed == nullptr) {
    std::string detail = without_quotations(error != nullptr ? one_line(error) : "");
    PQfreemem(error);
    throw platform_error(kDbServerBadName, detail);
  }
  std::map<std::string, std::string> settings;
  for (PQconninfoOption* option = parsed; option->keyword != nullptr; ++option) {
    if (option->val != nullptr) settings[option->keyword] = option->val;
  }
  PQconninfoFree(parsed);
  const bool uri_options = settings.count("options") != 0;
  for (const DefaultSetting& setting : kDefaultSettings) {
    if (settings.count(setting.keyword) == 0) settings[setting.keyword] = setting.value;
  }
  // The server's view of who is connected names the program.
  if (settings.count("application_name") == 0 && std::getenv("PGAPPNAME") == nullptr) {
    settings["application_name"] = program_invocation_short_name;
  }

  // One wait for the name service and the connection together.
  const auto until = ServerClock::now() + kServerWaitLimit;
  try {
    look_up_hosts(settings, until);
  } catch (const platform_error& e) {
    remember_failure(uri_, e);
    throw;
  }
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (const auto& [keyword, value] : settings) {
    keywords.push_back(keyword.c_str());
    values.push_back(value.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  connect(keywords.data(), values.data(), until);
  PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
  // The options in effect, as libpq combined them from the URI, a service
  // file and PGOPTIONS in its own order of precedence.
  std::string options;
  if (PQconninfoOption* effective = PQconninfo(conn_)) {
    for (PQconninfoOption* option = effective; option->keyword != nullptr; ++option) {
      if (std::strcmp(option->keyword, "options") == 0 && option->val != nullptr) {
        options = option->val;
      }
    }
    PQconninfoFree(effective);
  }
  schema_ = schema_from_options(options);
  // libpq takes the options from the URI when it has them, else from a
  // service file, else from PGOPTIONS.
  const char* environment = std::getenv("PGOPTIONS");
  schema_origin_ = options.find("search_path=") == std::string::npos  ? "default"
                   : uri_options                                      ? "URI"
                   : environment != nullptr && options == environment ? "PGOPTIONS"
                                                                      : "service file";
}

// libpq's asynchronous connection, polled within the wait limit. Its
// messages are verbose for as long as it lasts, for the SQLSTATE of a
// refused login (login_error).
void ServerConnection::connect(const char* const* keywords, const char* const* values,
                               ServerClock::time_point until) {
  conn_ = PQconnectStartParams(keywords, values, 0);
  if (conn_ == nullptr) throw platform_error(kDbNotEnoughMemory, "connecting");
  PQsetErrorVerbosity(conn_, PQERRORS_VERBOSE);
  PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
  while (PQstatus(conn_) != CONNECTION_BAD && polled != PGRES_POLLING_OK &&
         polled != PGRES_POLLING_FAILED) {
    if (!wait_for_socket(conn_,
                         polled == PGRES_POLLING_WRITING ? SocketReady::write : SocketReady::read,
                         until)) {
      PQfinish(conn_);
      conn_ = nullptr;
      platform_error failure(kDbServerUnreachable, no_answer());
      remember_failure(uri_, failure);
      throw failure;
    }
    polled = PQconnectPoll(conn_);
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    login_failed(uri_, message);
  }
  PQsetErrorVerbosity(conn_, PQERRORS_DEFAULT);
  // What the socket does not take at once is kept and sent within the wait
  // limit (flush): a server that stops reading must not hold a station in
  // a send without limit.
  PQsetnonblocking(conn_, 1);
}

ServerConnection::~ServerConnection() {
  if (conn_ != nullptr) PQfinish(conn_);
}

std::string ServerConnection::identifier(std::string_view name) const {
  char* quoted = PQescapeIdentifier(conn_, name.data(), name.size());
  if (quoted == nullptr) throw platform_error(kDbServerFailure, PQerrorMessage(conn_));
  std::string out = quoted;
  PQfreemem(quoted);
  return out;
}

std::string ServerConnection::needed_right(const std::string& sql, std::string_view message) const {
  constexpr std::string_view kDenied = "permission denied for ";
  if (!message.starts_with(kDenied)) return "a right the statement needs";
  message.remove_prefix(kDenied.size());
  const std::string_view kind = message.substr(0, message.find(' '));
  const std::string object(message.substr(std::min(message.size(), kind.size() + 1)));
  if (kind == "schema")
    return (sql.starts_with("CREATE ") ? "CREATE" : "USAGE") + (" on schema " + object);
  if (kind == "database") return "CREATE on database " + object;
  if (kind == "sequence") return "USAGE on sequence " + schema_ + "." + object;
  if (kind != "table") return "a right on " + std::string(message);
  // The table the statement changes needs the change's right; every other
  // table it names, SELECT.
  const std::string table = identifier(schema_) + "." + object;
  auto changes = [&](const char* verb) { return sql.find(verb + table) != std::string::npos; };
  const bool copied_in = changes("COPY ") && sql.find(" FROM STDIN") != std::string::npos;
  std::string right = changes("INSERT INTO ") || copied_in ? "INSERT"
                      : changes("UPDATE ")                 ? "UPDATE"
                      : changes("DELETE FROM ")            ? "DELETE"
                                                           : "SELECT";
  if (right != "SELECT" && sql.find(" RETURNING ") != std::string::npos) right += " and SELECT";
  return right + " on " + schema_ + "." + object;
}

platform_error ServerConnection::failure(pg_result* result, const std::string& sql) const {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary =
      result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  // The server's own reason and its SQLSTATE, on one line.
  std::string detail = primary != nullptr && state != nullptr
                           ? std::string(primary) + " (SQLSTATE " + state + ")"
                           : one_line(PQerrorMessage(conn_));
  if (primary != nullptr && state != nullptr && std::string_view(state) == "42501") {
    detail = "permission denied (" + std::string(PQuser(conn_)) + " needs " +
             needed_right(sql, primary) + "): " + detail;
  }
  // Only the server's own errors carry a state; libpq's (a link that broke,
  // an answer that never came) do not. The fields go with the result.
  const int code = PQstatus(conn_) == CONNECTION_BAD || state == nullptr
                       ? kDbServerLinkLost
                       : server_failure_code(state);
  PQclear(result);
  return platform_error(code, detail);
}

void ServerConnection::fail(pg_result* result, const std::string& sql) const {
  throw failure(result, sql);
}

bool ServerConnection::send(const std::string& sql, const std::vector<Param>& params) {
  std::vector<Oid> types;
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& p : params) {
    types.push_back(p.kind == Param::Kind::bytes     ? kByteaOid
                    : p.kind == Param::Kind::integer ? kInt8Oid
                                                     : kTextOid);
    values.push_back(p.value.data());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.kind == Param::Kind::bytes ? 1 : 0);
  }
  return PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()), types.data(),
                           values.data(), lengths.data(), formats.data(), 1) == 1;
}

ServerConnection::Result ServerConnection::run(const std::string& sql,
                                               const std::vector<Param>& params) {
  if (silent_) throw platform_error(kDbServerLinkLost, no_answer());
  return answer(send(sql, params), sql);
}

ServerConnection::Result ServerConnection::script(const std::string& sql) {
  if (silent_) throw platform_error(kDbServerLinkLost, no_answer());
  return answer(PQsendQuery(conn_, sql.c_str()) == 1, sql);
}

ServerConnection::Result ServerConnection::answer(bool sent, const std::string& sql) {
  pg_result* result = sent ? last_result() : nullptr;
  ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result, sql);
  return Result(result);
}

void ServerConnection::give_up() {
  cancel_statement(conn_);
  silent_ = true;
  remember_failure(uri_, platform_error(kDbServerUnreachable, no_answer()));
  throw platform_error(kDbServerLinkLost, no_answer());
}

// The server may answer while it is still being sent to (an error), and
// must be read meanwhile, or both ends could wait for each other.
void ServerConnection::flush() {
  for (;;) {
    const int left = PQflush(conn_);
    if (left <= 0) return;  // all sent, or a broken link the answer reports
    if (!wait_for_socket(conn_, SocketReady::read_or_write,
                         ServerClock::now() + kServerWaitLimit)) {
      give_up();
    }
    if (PQconsumeInput(conn_) == 0) return;
  }
}

pg_result* ServerConnection::next_result(ServerClock::time_point until) {
  flush();
  while (PQisBusy(conn_) == 1) {
    if (!wait_for_socket(conn_, SocketReady::read, until)) give_up();
    if (PQconsumeInput(conn_) == 0) break;  // PQgetResult tells what broke
  }
  return PQgetResult(conn_);
}

// As PQexec keeps it: the last result of what was sent (the server runs
// nothing after a statement that failed), each result awaited within the
// wait limit. A server silent past it has its statement cancelled and is
// given up: the connection is not used again.
pg_result* ServerConnection::last_result() {
  pg_result* last = nullptr;
  for (;;) {
    pg_result* result;
    try {
      result = next_result(ServerClock::now() + kServerWaitLimit);
    } catch (...) {
      PQclear(last);
      throw;
    }
    if (result == nullptr) return last;
    PQclear(last);
    last = result;
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH ||
        PQstatus(conn_) == CONNECTION_BAD) {
      return last;
    }
  }
}

// Each statement's results end with a null one, and the pipeline's with
// the mark of its sync. A link that breaks ends every answer still to come.
std::vector<ServerConnection::Answer> ServerConnection::pipeline(
    const std::vector<Statement>& statements) {
  if (silent_) throw platform_error(kDbServerLinkLost, no_answer());
  bool sent = PQenterPipelineMode(conn_) == 1;
  for (const Statement& statement : statements)
    sent = sent && send(statement.sql, statement.params);
  sent = sent && PQpipelineSync(conn_) == 1;
  struct ExitPipeline {
    pg_conn* conn;
    ~ExitPipeline() { PQexitPipelineMode(conn); }
  } exit{conn_};
  if (!sent) fail(nullptr, statements.empty() ? "" : statements.front().sql);
  std::vector<Answer> answers;
  for (const Statement& statement : statements) {
    pg_result* result = next_result(ServerClock::now() + kServerWaitLimit);
    if (result == nullptr || PQstatus(conn_) == CONNECTION_BAD) fail(result, statement.sql);
    Answer& answer = answers.emplace_back();
    switch (PQresultStatus(result)) {
      case PGRES_COMMAND_OK:
      case PGRES_TUPLES_OK:
        answer.rows.emplace(result);
        break;
      case PGRES_PIPELINE_ABORTED:
        PQclear(result);
        break;
      default:
        answer.failure = failure(result, statement.sql);
    }
    if (pg_result* extra = next_result(ServerClock::now() + kServerWaitLimit)) {
      PQclear(extra);
      throw platform_error(kDbServerFailure, "more than one answer to " + statement.sql);
    }
  }
  pg_result* sync = next_result(ServerClock::now() + kServerWaitLimit);
  const bool synced = sync != nullptr && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  if (!synced) fail(sync, "");
  PQclear(sync);
  return answers;
}

int64_t ServerConnection::copy_in(const std::string& sql, std::string_view data) {
  if (silent_) throw platform_error(kDbServerLinkLost, no_answer());
  pg_result* result = PQsendQuery(conn_, sql.c_str()) == 1 ? last_result() : nullptr;
  if (result == nullptr || PQresultStatus(result) != PGRES_COPY_IN) fail(result, sql);
  PQclear(result);
  // Sent in parts of a size libpq's buffer takes without growing far.
  constexpr size_t kPart = 1 << 20;
  bool sent = true;
  for (size_t at = 0; sent && at < data.size(); at += kPart) {
    const size_t part = std::min(kPart, data.size() - at);
    sent = PQputCopyData(conn_, data.data() + at, static_cast<int>(part)) == 1;
    if (sent) flush();
  }
  if (PQputCopyEnd(conn_, sent ? nullptr : "rows not sent") != 1) sent = false;
  // The statement's result, awaited as every answer is.
  result = last_result();
  if (result == nullptr || PQresultStatus(result) != PGRES_COMMAND_OK) fail(result, sql);
  Result done(result);
  if (!sent) throw platform_error(kDbServerLinkLost, one_line(PQerrorMessage(conn_)));
  return std::strtoll(PQcmdTuples(result), nullptr, 10);
}

int64_t ServerConnection::run_integer(const std::string& sql, const std::vector<Param>& params) {
  Result result = run(sql, params);
  if (result.rows() != 1) throw platform_error(kDbServerFailure, "no answer to " + sql);
  return result.integer(0, 0);
}

bool ServerConnection::in_transaction() const {
  PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void ServerConnection::rollback_quietly() noexcept {
  if (silent_ || !in_transaction()) return;
  try {
    script("ROLLBACK");
  } catch (const platform_error&) {
    // The server rolls back a transaction whose link is gone.
  }
}

}  // namespace platform
