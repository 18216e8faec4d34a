#include "platform/db/server/server_locks.h"

#include <chrono>
#include <thread>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/store.h"

namespace platform {

namespace {

using Param = ServerConnection::Param;

int32_t schema_hash(std::string_view schema) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : schema) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int32_t>(hash);
}

std::vector<Param> params(const AdvisoryKey& key) {
  return {Param::integer(key.first), Param::integer(key.second)};
}

// A reader takes the mailbox lock only while no writer is announced: it
// holds the intent lock shared for the moment of the try. CASE keeps the
// order of the calls.
constexpr char kTryShared[] =
    "SELECT CASE"
    " WHEN NOT pg_try_advisory_lock_shared($3::int4, $4::int4) THEN false"
    " WHEN pg_try_advisory_lock_shared($1::int4, $2::int4)"
    "  THEN pg_advisory_unlock_shared($3::int4, $4::int4)"
    " ELSE NOT pg_advisory_unlock_shared($3::int4, $4::int4) END";

}  // namespace

AdvisoryKey mailbox_lock_key(std::string_view schema) {
  return {kRecordDatabaseId, schema_hash(schema)};
}

AdvisoryKey writer_intent_key(std::string_view schema) {
  return {kRecordDatabaseId + 1, schema_hash(schema)};
}

ServerLocks::ServerLocks(ServerConnection* connection, std::string_view schema, LockRetry retry)
    : connection_(connection),
      lock_(mailbox_lock_key(schema)),
      intent_(writer_intent_key(schema)),
      retry_(retry) {}

bool ServerLocks::try_shared() {
  std::vector<Param> p = params(lock_);
  for (const Param& q : params(intent_)) p.push_back(q);
  return connection_->run_integer(kTryShared, p) != 0;
}

bool ServerLocks::try_exclusive() {
  return connection_->run_integer("SELECT pg_try_advisory_lock($1::int4, $2::int4)",
                                  params(lock_)) != 0;
}

// Another waiting writer may hold the intent already; it announces for
// both, so this one only tries.
void ServerLocks::announce() {
  if (announced_) return;
  announced_ = connection_->run_integer("SELECT pg_try_advisory_lock($1::int4, $2::int4)",
                                        params(intent_)) != 0;
}

void ServerLocks::withdraw() {
  if (!announced_) return;
  announced_ = false;
  connection_->run("SELECT pg_advisory_unlock($1::int4, $2::int4)", params(intent_));
}

void ServerLocks::take(LockLevel level) {
  if (level == LockLevel::none) return;
  const auto give_up = std::chrono::steady_clock::now() + retry_.limit;
  try {
    for (;;) {
      bool obtained = level == LockLevel::shared ? try_shared() : try_exclusive();
      if (obtained) break;
      if (std::chrono::steady_clock::now() >= give_up) throw platform_error(kDbLockNotObtained);
      if (level == LockLevel::exclusive) announce();
      std::this_thread::sleep_for(retry_.interval);
    }
    withdraw();
  } catch (...) {
    try {
      withdraw();
    } catch (const platform_error&) {
      // The link is gone, and the intent with it.
    }
    throw;
  }
}

void ServerLocks::release(LockLevel level) {
  if (level == LockLevel::none) return;
  connection_->run(level == LockLevel::shared
                       ? "SELECT pg_advisory_unlock_shared($1::int4, $2::int4)"
                       : "SELECT pg_advisory_unlock($1::int4, $2::int4)",
                   params(lock_));
}

}  // namespace platform
