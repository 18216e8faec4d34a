#ifndef PLATFORM_DB_SERVER_SERVER_LINK_H_
#define PLATFORM_DB_SERVER_SERVER_LINK_H_

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/server/server_connection.h"
#include "platform/db/server/server_locks.h"
#include "platform/db/station_lock.h"

namespace platform {

// The one link of an open server mailbox: its connection, and the lock
// the next transaction is to hold (server_locks.h), which goes with the
// transaction. A station that dies leaves its transaction to the server,
// which rolls it back and lets go of its lock.
class ServerLink {
 public:
  // `shown`: the mailbox's name for messages.
  ServerLink(std::string uri, std::string shown, LockRetry retry);

  // The connection, made when it is first needed, and the schema checked
  // (check_mailbox_schema) on the first one. When that fails no connection
  // is kept, and the next use tries again.
  ServerConnection& connection();
  // The mailbox's locks, on the connection.
  ServerLocks& locks();
  bool connected() const { return connection_ != nullptr; }

  // The lock the next transaction takes when it begins.
  // `deny_readers`: the station's deny mode keeps readers out too.
  void set_transaction_lock(LockLevel level, bool deny_readers) {
    transaction_lock_ = level;
    deny_readers_ = deny_readers;
  }
  // Begins a transaction holding that lock (ServerLocks::begin), which may
  // sit idle for `idle_more` beyond the usual limit.
  void begin(bool read_only, std::chrono::milliseconds idle_more) {
    locks().begin(transaction_lock_, deny_readers_, read_only,
                  kIdleTransactionLimitMs + static_cast<int>(idle_more.count()));
  }
  // As begin, for a read, with `then` run in it in the same round trip
  // (ServerLocks::begin_read_with).
  std::vector<ServerConnection::Answer> begin_read_with(
      std::chrono::milliseconds idle_more, const std::vector<ServerConnection::Statement>& then) {
    return locks().begin_read_with(transaction_lock_, deny_readers_,
                                   kIdleTransactionLimitMs + static_cast<int>(idle_more.count()),
                                   then);
  }
  // Lets go of the connection; the next use connects again. Outside a
  // transaction only.
  void release() noexcept {
    locks_.reset();
    connection_.reset();
  }

  // Connects to make a new mailbox (create_mailbox_schema).
  void create();
  // Removes what create made (drop_mailbox_schema), holding the mailbox
  // alone; never raises, and what cannot be removed stays.
  void drop_created() noexcept;

  // The mailbox's schema quoted for a statement (once connected).
  const std::string& schema() const { return schema_; }
  const std::string& shown() const { return shown_; }

 private:
  std::unique_ptr<ServerConnection> open_connection();
  void connect();

  std::string uri_;
  std::string shown_;
  LockRetry retry_;
  LockLevel transaction_lock_ = LockLevel::none;
  bool deny_readers_ = false;
  bool created_ = false;
  bool made_schema_ = false;
  std::string schema_;
  bool checked_ = false;  // the schema holds our mailbox
  // The locks go before the connection they run on.
  std::unique_ptr<ServerConnection> connection_;
  std::unique_ptr<ServerLocks> locks_;
};

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SERVER_LINK_H_
