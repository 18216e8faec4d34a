#include "platform/db/server/server_locks.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/server/server_wait.h"
#include "platform/db/store.h"

namespace platform {

namespace {

int32_t schema_hash(std::string_view schema) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : schema) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int32_t>(hash);
}

std::string args(const AdvisoryKey& key) {
  return std::to_string(key.first) + ", " + std::to_string(key.second);
}

}  // namespace

AdvisoryKey mailbox_lock_key(std::string_view schema) {
  return {kRecordDatabaseId, schema_hash(schema)};
}

AdvisoryKey writer_intent_key(std::string_view schema) {
  return {kRecordDatabaseId + 1, schema_hash(schema)};
}

AdvisoryKey reading_key(std::string_view schema) {
  return {kRecordDatabaseId + 2, schema_hash(schema)};
}

ServerLocks::ServerLocks(ServerConnection* connection, std::string_view schema, LockRetry retry)
    : connection_(connection),
      lock_(mailbox_lock_key(schema)),
      intent_(writer_intent_key(schema)),
      reading_(reading_key(schema)),
      retry_(retry) {}

std::vector<ServerConnection::Statement> ServerLocks::begin_statements(LockLevel level,
                                                                       bool read_only,
                                                                       int idle_limit_ms) const {
  std::string begin = level == LockLevel::exclusive ? "BEGIN ISOLATION LEVEL READ COMMITTED"
                                                    : "BEGIN ISOLATION LEVEL REPEATABLE READ";
  begin += read_only ? ", READ ONLY" : ", READ WRITE";
  const std::pair<const char*, int> settings[] = {
      {"idle_in_transaction_session_timeout", idle_limit_ms},
      {"statement_timeout", kStatementLimitMs},
      {"tcp_keepalives_idle", kKeepaliveIdle},
      {"tcp_keepalives_interval", kKeepaliveInterval},
      {"tcp_keepalives_count", kKeepaliveCount},
      {"tcp_user_timeout", kUnacknowledgedLimitMs},
  };
  std::vector<ServerConnection::Statement> statements = {{begin, {}}};
  for (const auto& [name, value] : settings) {
    statements.push_back({"SET LOCAL " + std::string(name) + " = " + std::to_string(value), {}});
  }
  return statements;
}

namespace {

// The first failure among `answers`, raised; nothing when none failed.
void raise_failure(const std::vector<ServerConnection::Answer>& answers) {
  for (const ServerConnection::Answer& answer : answers) {
    if (answer.failure) throw *answer.failure;
  }
}

// Whether the last of `answers` is a single true.
bool granted(const std::vector<ServerConnection::Answer>& answers) {
  const ServerConnection::Answer& last = answers.back();
  return last.rows && last.rows->rows() == 1 && last.rows->integer(0, 0) != 0;
}

}  // namespace

void ServerLocks::begin(LockLevel level, bool deny_readers, bool read_only, int idle_limit_ms) {
  begin_with(level, deny_readers, read_only, idle_limit_ms, {});
}

std::vector<ServerConnection::Answer> ServerLocks::begin_read_with(
    LockLevel level, bool deny_readers, int idle_limit_ms,
    const std::vector<ServerConnection::Statement>& then) {
  return begin_with(level, deny_readers, true, idle_limit_ms, then);
}

std::vector<ServerConnection::Answer> ServerLocks::begin_with(
    LockLevel level, bool deny_readers, bool read_only, int idle_limit_ms,
    const std::vector<ServerConnection::Statement>& then) {
  if (level == LockLevel::exclusive) {
    take_exclusive(deny_readers, read_only, idle_limit_ms);
    return then.empty() ? std::vector<ServerConnection::Answer>{} : connection_->pipeline(then);
  }
  const auto give_up = std::chrono::steady_clock::now() + retry_.limit;
  for (;;) {
    if (auto answers = try_shared(level, read_only, idle_limit_ms, then)) {
      return std::move(*answers);
    }
    if (std::chrono::steady_clock::now() >= give_up) throw platform_error(kDbLockNotObtained);
    std::this_thread::sleep_for(retry_.interval);
  }
}

// A reader that is refused begins again, so that its snapshot is taken
// when it gets its locks. At `shared` it takes the mailbox lock only while
// no writer is announced: it holds the intent shared for the moment of the
// statement (a session lock taken and dropped by the one statement, on the
// one server connection). CASE keeps the order of the calls. What follows
// the attempt in the same round trip runs whether or not it was granted;
// without the locks its answers are not used.
std::optional<std::vector<ServerConnection::Answer>> ServerLocks::try_shared(
    LockLevel level, bool read_only, int idle_limit_ms,
    const std::vector<ServerConnection::Statement>& then) {
  const std::string reading = "pg_try_advisory_xact_lock_shared(" + args(reading_) + ")";
  const std::string intent = args(intent_);
  const std::string attempt = level == LockLevel::none
                                  ? "SELECT " + reading
                                  : "SELECT CASE WHEN NOT pg_try_advisory_lock_shared(" + intent +
                                        ") THEN false WHEN " + reading +
                                        " AND pg_try_advisory_xact_lock_shared(" + args(lock_) +
                                        ") THEN pg_advisory_unlock_shared(" + intent +
                                        ") ELSE NOT pg_advisory_unlock_shared(" + intent + ") END";
  std::vector<ServerConnection::Statement> statements =
      begin_statements(level, read_only, idle_limit_ms);
  const size_t begun = statements.size() + 1;
  statements.push_back({attempt, {}});
  statements.insert(statements.end(), then.begin(), then.end());
  std::vector<ServerConnection::Answer> answers = connection_->pipeline(statements);
  std::vector<ServerConnection::Answer> rest;
  for (size_t i = begun; i < answers.size(); ++i) rest.push_back(std::move(answers[i]));
  answers.resize(begun);
  try {
    raise_failure(answers);
  } catch (...) {
    connection_->rollback_quietly();
    throw;
  }
  if (granted(answers)) return rest;
  connection_->rollback_quietly();
  return std::nullopt;
}

// The writer stays in its transaction while it waits; once it has had to
// wait it tries to announce itself with each try (another waiting writer
// may hold the intent, and announces for both).
void ServerLocks::take_exclusive(bool deny_readers, bool read_only, int idle_limit_ms) {
  std::string lock = "pg_try_advisory_xact_lock(" + args(lock_) + ")";
  if (deny_readers) lock += " AND pg_try_advisory_xact_lock(" + args(reading_) + ")";
  const std::string retry = "SELECT CASE WHEN " + lock +
                            " THEN 'locked' WHEN pg_try_advisory_xact_lock(" + args(intent_) +
                            ") THEN 'announced' ELSE 'waiting' END";
  const auto give_up = std::chrono::steady_clock::now() + retry_.limit;
  try {
    std::vector<ServerConnection::Statement> statements =
        begin_statements(LockLevel::exclusive, read_only, idle_limit_ms);
    statements.push_back({"SELECT " + lock, {}});
    std::vector<ServerConnection::Answer> answers = connection_->pipeline(statements);
    raise_failure(answers);
    bool locked = granted(answers);
    bool announced = false;
    while (!locked) {
      if (std::chrono::steady_clock::now() >= give_up) throw platform_error(kDbLockNotObtained);
      std::this_thread::sleep_for(retry_.interval);
      if (announced) {
        locked = connection_->run("SELECT " + lock).integer(0, 0) != 0;
      } else {
        const std::string got = connection_->run(retry).bytes(0, 0);
        locked = got == "locked";
        announced = got == "announced";
      }
    }
  } catch (...) {
    connection_->rollback_quietly();
    throw;
  }
}

}  // namespace platform
