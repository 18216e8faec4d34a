#include "platform/db/server/server_back_end.h"

#include <utility>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/server/server_link.h"
#include "platform/db/server/server_store.h"

namespace platform {

namespace {

// The lock a transaction of the station needs, for the store to take
// inside the transaction when it begins it (server_locks.h). A reader's
// snapshot needs no lock against writers: a reader takes the shared lock
// only when its station's deny mode keeps writers out, and everybody takes
// the exclusive lock whose deny mode keeps readers out too (denyall).
class ServerLock : public StationLock {
 public:
  ServerLock(ServerLink* link, LockLevel base) : link_(link), base_(base) {}

  void take(LockLevel level) override {
    link_->connection();
    link_->set_transaction_lock(
        level == LockLevel::shared && base_ < LockLevel::shared ? LockLevel::none : level,
        base_ == LockLevel::exclusive);
  }

  // The lock ended with the transaction.
  void release() noexcept override { link_->set_transaction_lock(LockLevel::none, false); }

 private:
  ServerLink* link_;
  LockLevel base_;
};

class ServerBackEnd : public BackEnd {
 public:
  ServerBackEnd(const std::string& uri, const std::string& shown, LockLevel base, bool shared,
                LockRetry retry)
      : link_(uri, shown, retry), store_(&link_, shared), lock_(&link_, base) {}

  ServerLink& link() { return link_; }

  Store& store() override { return store_; }
  StationLock& lock() override { return lock_; }
  const std::string& name() const override { return link_.shown(); }

 private:
  ServerLink link_;
  ServerStore store_;
  ServerLock lock_;
};

}  // namespace

std::unique_ptr<BackEnd> open_server_back_end(const std::string& uri, const std::string& shown,
                                              const Opening& opening, bool create,
                                              LockRetry retry) {
  auto back_end =
      std::make_unique<ServerBackEnd>(uri, shown, opening.base_lock(), opening.shared, retry);
  if (create) {
    back_end->link().create();
    return back_end;
  }
  try {
    back_end->link().connection();
  } catch (const platform_error& e) {
    if (!opening.shared) throw;
    if (e.code() != kDbServerUnreachable && e.code() != kDbServerLoginRefused &&
        e.code() != kDbLockNotObtained) {
      throw;
    }
  }
  if (!opening.shared) {
    // Opened alone, a mailbox another station is at work on is busy now
    // (1332), as a file is; the lock is held for each transaction only.
    ServerConnection& connection = back_end->link().connection();
    back_end->link().locks().begin(LockLevel::exclusive, true, true);
    connection.rollback_quietly();
  }
  return back_end;
}

}  // namespace platform
