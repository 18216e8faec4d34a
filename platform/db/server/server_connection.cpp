#include "platform/db/server/server_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"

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

// Settings for a link the URI leaves open. A server on another machine that
// does not answer is given up after connect_timeout seconds; a link that
// dies is noticed by TCP keepalives after about 11 s of silence, and a send
// that is never acknowledged after tcp_user_timeout milliseconds.
struct DefaultSetting {
  const char* keyword;
  const char* value;
  const char* environment;  // libpq's variable that sets it, if any
};
constexpr DefaultSetting kDefaultSettings[] = {
    {"connect_timeout", "5", "PGCONNECT_TIMEOUT"},
    {"keepalives", "1", nullptr},
    {"keepalives_idle", "5", nullptr},
    {"keepalives_interval", "2", nullptr},
    {"keepalives_count", "3", nullptr},
    {"tcp_user_timeout", "10000", nullptr},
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
    if (c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Whether the server turned the login away for now rather than for good:
// too many clients, a role's or a database's connection limit reached
// (53300), or the server starting up (57P03). libpq gives no SQLSTATE for a
// failed connection, so the server's own texts are read.
bool server_busy(const std::string& detail) {
  static constexpr const char* kBusy[] = {
      "too many clients",
      "too many connections for",
      "remaining connection slots are reserved",
      "the database system is starting up",
      "the database system is not yet accepting connections",
  };
  for (const char* text : kBusy) {
    if (detail.find(text) != std::string::npos) return true;
  }
  return false;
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

int64_t ServerConnection::Result::integer(int row, int column) const {
  return big_endian(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

std::string ServerConnection::Result::bytes(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column),
                     static_cast<size_t>(PQgetlength(result_, row, column)));
}

std::string ServerConnection::Result::command() const { return PQcmdStatus(result_); }

ServerConnection::ServerConnection(const std::string& uri) {
  char* error = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(uri.c_str(), &error);
  if (parsed == nullptr) {
    // libpq's reason may quote the URI or a part of it, password and all:
    // only the words before the first quotation are kept.
    std::string detail = error != nullptr ? one_line(error) : "";
    detail = detail.substr(0, detail.find('"'));
    while (!detail.empty() && (detail.back() == ' ' || detail.back() == ':')) detail.pop_back();
    detail = "not a connection URI" + (detail.empty() ? "" : ": " + detail);
    PQfreemem(error);
    throw platform_error(kDbServerUnreachable, detail);
  }
  std::map<std::string, std::string> settings;
  for (PQconninfoOption* option = parsed; option->keyword != nullptr; ++option) {
    if (option->val != nullptr) settings[option->keyword] = option->val;
  }
  PQconninfoFree(parsed);
  for (const DefaultSetting& setting : kDefaultSettings) {
    if (settings.count(setting.keyword) != 0) continue;
    if (setting.environment != nullptr && std::getenv(setting.environment) != nullptr) continue;
    settings[setting.keyword] = setting.value;
  }
  // The server's view of who is connected names the program.
  if (settings.count("application_name") == 0 && std::getenv("PGAPPNAME") == nullptr) {
    settings["application_name"] = program_invocation_short_name;
  }

  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (const auto& [keyword, value] : settings) {
    keywords.push_back(keyword.c_str());
    values.push_back(value.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keywords.data(), values.data(), 0);
  if (conn_ == nullptr) throw platform_error(kDbNotEnoughMemory, "connecting");
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string detail = one_line(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
    if (server_busy(detail)) throw platform_error(kDbLockNotObtained, detail);
    // A connection that timed out had no answer; no second wait for a ping.
    if (detail.find("timeout expired") != std::string::npos) {
      throw platform_error(kDbServerUnreachable, detail);
    }
    // Whether the server answers at all tells an unreachable server from a
    // refused login (a wrong password, an unknown user or database).
    PGPing ping = PQpingParams(keywords.data(), values.data(), 0);
    throw platform_error(ping == PQPING_NO_RESPONSE || ping == PQPING_NO_ATTEMPT
                             ? kDbServerUnreachable
                             : kDbServerLoginRefused,
                         detail);
  }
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

void ServerConnection::fail(pg_result* result) const {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary =
      result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  // The server's own reason and its SQLSTATE, on one line.
  std::string detail = primary != nullptr && state != nullptr
                           ? std::string(primary) + " (SQLSTATE " + state + ")"
                           : one_line(PQerrorMessage(conn_));
  PQclear(result);
  // Only the server's own errors carry a state; libpq's (a link that broke,
  // an answer that never came) do not.
  if (PQstatus(conn_) == CONNECTION_BAD || state == nullptr) {
    throw platform_error(kDbServerLinkLost, detail);
  }
  throw platform_error(server_failure_code(state), detail);
}

ServerConnection::Result ServerConnection::run(const std::string& sql,
                                               const std::vector<Param>& params) {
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
  pg_result* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()),
                                   types.data(), values.data(), lengths.data(), formats.data(), 1);
  ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result);
  return Result(result);
}

ServerConnection::Result ServerConnection::script(const std::string& sql) {
  pg_result* result = PQexec(conn_, sql.c_str());
  ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result);
  return Result(result);
}

int64_t ServerConnection::copy_in(const std::string& sql, std::string_view data) {
  pg_result* result = PQexec(conn_, sql.c_str());
  if (result == nullptr || PQresultStatus(result) != PGRES_COPY_IN) fail(result);
  PQclear(result);
  // Sent in parts of a size libpq's buffer takes without growing far.
  constexpr size_t kPart = 1 << 20;
  bool sent = true;
  for (size_t at = 0; sent && at < data.size(); at += kPart) {
    const size_t part = std::min(kPart, data.size() - at);
    sent = PQputCopyData(conn_, data.data() + at, static_cast<int>(part)) == 1;
  }
  if (PQputCopyEnd(conn_, sent ? nullptr : "rows not sent") != 1) sent = false;
  // The statement's result, then the end of its results.
  result = PQgetResult(conn_);
  for (pg_result* more; (more = PQgetResult(conn_)) != nullptr;) PQclear(more);
  if (result == nullptr || PQresultStatus(result) != PGRES_COMMAND_OK) fail(result);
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
  if (!in_transaction()) return;
  PQclear(PQexec(conn_, "ROLLBACK"));
}

}  // namespace platform
