#ifndef PLATFORM_DB_SERVER_SERVER_LINK_H_
#define PLATFORM_DB_SERVER_SERVER_LINK_H_

#include <memory>
#include <string>

#include "platform/db/server/server_connection.h"
#include "platform/db/server/server_locks.h"
#include "platform/db/station_lock.h"

namespace platform {

// The one link of an open server mailbox: its connection and the holds of
// its locks, which go with it. A station that dies leaves its transaction
// to the server, which rolls it back and lets go of its locks.
class ServerLink {
 public:
  // `base`: the lock held for as long as the mailbox is open; `shown`: the
  // mailbox's name for messages.
  ServerLink(std::string uri, std::string shown, LockLevel base, LockRetry retry);

  // The connection, made when it is first needed: the schema checked
  // (check_mailbox_schema) and the base lock taken. When that fails no
  // connection is kept, and the next use tries again.
  ServerConnection& connection();
  // The mailbox's locks, on the connection.
  ServerLocks& locks();
  bool connected() const { return connection_ != nullptr; }

  // Connects to make a new mailbox, holding the base lock
  // (create_mailbox_schema).
  void create();

  // The mailbox's schema quoted for a statement (once connected).
  const std::string& schema() const { return schema_; }
  const std::string& shown() const { return shown_; }

 private:
  void connect();

  std::string uri_;
  std::string shown_;
  LockLevel base_;
  LockRetry retry_;
  std::string schema_;
  // The locks go before the connection they run on.
  std::unique_ptr<ServerConnection> connection_;
  std::unique_ptr<ServerLocks> locks_;
};

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SERVER_LINK_H_
