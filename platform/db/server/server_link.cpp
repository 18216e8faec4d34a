#include "platform/db/server/server_link.h"

#include <utility>

#include "platform/db/server/server_store.h"

namespace platform {

ServerLink::ServerLink(std::string uri, std::string shown, LockRetry retry)
    : uri_(std::move(uri)), shown_(std::move(shown)), retry_(retry) {}

void ServerLink::connect() {
  auto connection = std::make_unique<ServerConnection>(uri_);
  schema_ = connection->identifier(connection->schema());
  locks_ = std::make_unique<ServerLocks>(connection.get(), connection->schema(), retry_);
  connection_ = std::move(connection);
}

ServerConnection& ServerLink::connection() {
  if (!connection_) {
    connect();
    try {
      check_mailbox_schema(*connection_, shown_);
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
  create_mailbox_schema(*connection_, shown_);
}

}  // namespace platform
