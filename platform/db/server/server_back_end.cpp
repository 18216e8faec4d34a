#include "platform/db/server/server_back_end.h"

#include <utility>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/server/server_link.h"
#include "platform/db/server/server_store.h"

namespace platform {

namespace {

// A transaction's hold of the mailbox lock, taken above the base lock when
// the transaction needs more than it.
class ServerLock : public StationLock {
 public:
  ServerLock(ServerLink* link, LockLevel base) : link_(link), base_(base) {}

  void take(LockLevel level) override {
    ServerLocks& locks = link_->locks();
    LockLevel hold = level > base_ ? level : LockLevel::none;
    locks.take(hold);
    held_ = hold;
  }

  void release() noexcept override {
    LockLevel hold = held_;
    held_ = LockLevel::none;
    if (hold == LockLevel::none || !link_->connected()) return;
    try {
      link_->locks().release(hold);
    } catch (const platform_error&) {
      // A lost link lost its locks with it.
    }
  }

 private:
  ServerLink* link_;
  LockLevel base_;
  LockLevel held_ = LockLevel::none;
};

class ServerBackEnd : public BackEnd {
 public:
  ServerBackEnd(const std::string& uri, const std::string& shown, LockLevel base, LockRetry retry)
      : link_(uri, shown, base, retry), store_(&link_), lock_(&link_, base) {}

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
  auto back_end = std::make_unique<ServerBackEnd>(uri, shown, opening.base_lock(), retry);
  if (create) {
    back_end->link().create();
    return back_end;
  }
  try {
    back_end->link().connection();
  } catch (const platform_error& e) {
    if (!opening.shared) throw;
    if (e.code() != kDbServerUnreachable && e.code() != kDbServerLoginRefused) throw;
  }
  return back_end;
}

}  // namespace platform
