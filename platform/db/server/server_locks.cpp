#include "platform/db/server/server_locks.h"

#include <chrono>
#include <thread>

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

std::string ServerLocks::begin_script(LockLevel level, bool read_only, int idle_limit_ms) const {
  std::string script = level == LockLevel::exclusive ? "BEGIN ISOLATION LEVEL READ COMMITTED"
                                                     : "BEGIN ISOLATION LEVEL REPEATABLE READ";
  script += read_only ? ", READ ONLY; " : ", READ WRITE; ";
  script += "SET LOCAL idle_in_transaction_session_timeout = " + std::to_string(idle_limit_ms) +
            "; SET LOCAL statement_timeout = " + std::to_string(kStatementLimitMs) +
            "; SET LOCAL tcp_keepalives_idle = " + std::to_string(kKeepaliveIdle) +
            "; SET LOCAL tcp_keepalives_interval = " + std::to_string(kKeepaliveInterval) +
            "; SET LOCAL tcp_keepalives_count = " + std::to_string(kKeepaliveCount) +
            "; SET LOCAL tcp_user_timeout = " + std::to_string(kUnacknowledgedLimitMs) + ";";
  return script;
}

void ServerLocks::begin(LockLevel level, bool deny_readers, bool read_only, int idle_limit_ms) {
  const std::string begin = begin_script(level, read_only, idle_limit_ms);
  if (level == LockLevel::exclusive) {
    take_exclusive(begin, deny_readers);
    return;
  }
  const auto give_up = std::chrono::steady_clock::now() + retry_.limit;
  while (!try_shared(begin, level)) {
    if (std::chrono::steady_clock::now() >= give_up) throw platform_error(kDbLockNotObtained);
    std::this_thread::sleep_for(retry_.interval);
  }
}

// A reader that is refused begins again, so that its snapshot is taken
// when it gets its locks. At `shared` it takes the mailbox lock only while
// no writer is announced: it holds the intent shared for the moment of the
// statement (a session lock taken and dropped by the one statement, on the
// one server connection). CASE keeps the order of the calls.
bool ServerLocks::try_shared(const std::string& begin, LockLevel level) {
  const std::string reading = "pg_try_advisory_xact_lock_shared(" + args(reading_) + ")";
  const std::string intent = args(intent_);
  const std::string attempt = level == LockLevel::none
                                  ? " SELECT " + reading
                                  : " SELECT CASE WHEN NOT pg_try_advisory_lock_shared(" + intent +
                                        ") THEN false WHEN " + reading +
                                        " AND pg_try_advisory_xact_lock_shared(" + args(lock_) +
                                        ") THEN pg_advisory_unlock_shared(" + intent +
                                        ") ELSE NOT pg_advisory_unlock_shared(" + intent + ") END";
  if (connection_->script(begin + attempt).bytes(0, 0) == "t") return true;
  connection_->rollback_quietly();
  return false;
}

// The writer stays in its transaction while it waits; once it has had to
// wait it tries to announce itself with each try (another waiting writer
// may hold the intent, and announces for both).
void ServerLocks::take_exclusive(const std::string& begin, bool deny_readers) {
  std::string lock = "pg_try_advisory_xact_lock(" + args(lock_) + ")";
  if (deny_readers) lock += " AND pg_try_advisory_xact_lock(" + args(reading_) + ")";
  const std::string retry = "SELECT CASE WHEN " + lock +
                            " THEN 'locked' WHEN pg_try_advisory_xact_lock(" + args(intent_) +
                            ") THEN 'announced' ELSE 'waiting' END";
  const auto give_up = std::chrono::steady_clock::now() + retry_.limit;
  try {
    std::string got = connection_->script(begin + " SELECT " + lock).bytes(0, 0);
    bool announced = false;
    while (got != "t" && got != "locked") {
      if (std::chrono::steady_clock::now() >= give_up) throw platform_error(kDbLockNotObtained);
      std::this_thread::sleep_for(retry_.interval);
      got = connection_->script(announced ? "SELECT " + lock : retry).bytes(0, 0);
      announced = announced || got == "announced";
    }
  } catch (...) {
    connection_->rollback_quietly();
    throw;
  }
}

}  // namespace platform
