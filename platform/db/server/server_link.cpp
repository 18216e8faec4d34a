#include "platform/db/server/server_link.h"

#include <chrono>
#include <random>
#include <thread>
#include <utility>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"

#include "platform/db/server/server_store.h"

namespace platform {

ServerLink::ServerLink(std::string uri, std::string shown, LockRetry retry)
    : uri_(std::move(uri)), shown_(std::move(shown)), retry_(retry) {}

// A server that turns the login away for now (1332) is busy, as a held
// lock is: tried again within the lock wait, after a pause of one to five
// retry intervals, drawn at random so that a crowd of stations turned away
// together do not all come back together.
std::unique_ptr<ServerConnection> ServerLink::open_connection() {
  const auto give_up = std::chrono::steady_clock::now() + retry_.limit;
  std::minstd_rand jitter(std::random_device{}());
  for (;;) {
    try {
      return std::make_unique<ServerConnection>(uri_);
    } catch (const platform_error& e) {
      if (e.code() != kDbLockNotObtained || std::chrono::steady_clock::now() >= give_up) throw;
    }
    std::this_thread::sleep_for(retry_.interval * (1 + static_cast<int>(jitter() % 5)));
  }
}

void ServerLink::connect() {
  auto connection = open_connection();
  schema_ = connection->identifier(connection->schema());
  locks_ = std::make_unique<ServerLocks>(connection.get(), connection->schema(), retry_);
  connection_ = std::move(connection);
}

ServerConnection& ServerLink::connection() {
  if (!connection_) {
    connect();
    if (checked_) return *connection_;
    try {
      check_mailbox_schema(*connection_, shown_);
      checked_ = true;
    } catch (...) {
      locks_.reset();
      connection_.reset();
      throw;
    }
  }
  return *connection_;
}

ServerLocks& ServerLink::locks() {
  connection();
  return *locks_;
}

void ServerLink::create() {
  connect();
  made_schema_ = create_mailbox_schema(*connection_, shown_);
  created_ = true;
}

void ServerLink::drop_created() noexcept {
  if (!created_ || !connection_) return;
  try {
    connection_->rollback_quietly();
    locks_->begin(LockLevel::exclusive, true, false);
    drop_mailbox_schema(*connection_, made_schema_);
    connection_->run("COMMIT");
    created_ = false;
  } catch (const platform_error&) {
    connection_->rollback_quietly();
  }
}

}  // namespace platform
