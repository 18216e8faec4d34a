#ifndef PLATFORM_DB_STATION_LOCK_H_
#define PLATFORM_DB_STATION_LOCK_H_

#include <chrono>

#include "platform/db/db_types.h"

namespace platform {

// The lock a station holds on a database: none, shared with other readers,
// or exclusive.
enum class LockLevel { none, shared, exclusive };

// The locking rule, which every back end keeps with locks of its own (the
// LAN lock bytes of a file, lan_lock.h; advisory locks of the server,
// server_locks.h):
// - A reader shares the lock with the other readers; a writer holds it
//   alone. A station that is refused tries again every LockRetry::interval
//   (10 ms) and gives up with 1332 after LockRetry::limit (5 s).
// - A writer that has to wait announces itself for as long as it waits. A
//   reader that finds a writer announced waits as if the writer held the
//   lock, instead of joining the readers inside; so the writer gets the
//   lock as soon as the readers already inside have ended, within one
//   interval, however many stations keep reading. A reader only tests the
//   announcement, so readers never hold each other back.
// - On a file a reader waits behind an announced writer for a twentieth of
//   the limit at most (250 ms of the 5 s, reader_intent_wait in
//   lan_lock.h), and then joins the readers inside all the same. A station
//   that hangs inside a read transaction (stopped, frozen) keeps every
//   writer out until the limit, and those writers keep announcing
//   themselves; without the bound every reader would wait behind them to
//   the limit too. So a hung station blocks writers only.
// 10 ms is short beside a reader's transaction seen by a user, and few
// enough requests for a lock manager across the network; 5 s outlasts any
// sound update while still answering a user whose neighbour hangs.
struct LockRetry {
  std::chrono::milliseconds interval{10};
  std::chrono::milliseconds limit{5000};
};

// How a station opens a database, and the locks that follow from it.
struct Opening {
  // Opened alone (open_database, create_database) the station is the
  // database's one user; shared (open_database_shared), it works in
  // transactions beside other stations.
  bool shared = false;
  access_mode access = access_mode::readwrite;
  deny_mode deny = deny_mode::denyall;

  // The lock held for as long as the database is open: what the deny mode
  // takes from the others (nothing, their updates, everything); all of it
  // when opened alone.
  LockLevel base_lock() const {
    if (!shared || deny == deny_mode::denyall) return LockLevel::exclusive;
    return deny == deny_mode::denywrite ? LockLevel::shared : LockLevel::none;
  }

  // The lock a transaction of `mode` needs: the shared lock to read, the
  // exclusive one to update, and never less than the base lock.
  LockLevel transaction_lock(access_mode mode) const {
    LockLevel wanted = mode == access_mode::read ? LockLevel::shared : LockLevel::exclusive;
    return wanted > base_lock() ? wanted : base_lock();
  }
};

// A back end's side of the locking rule, as the station (station.h) uses
// it: one lock per transaction, stated by the level the transaction needs.
//
// The contract:
// - take(level) comes before anything of the transaction reaches the
//   store, the update mark's own commit included; release() comes once the
//   store's transaction has been committed or rolled back, or when it
//   could not begin. Between the two the station never calls take again.
// - What the base lock (Opening::base_lock) holds between transactions is
//   the back end's to decide. A file takes it when it is opened and keeps
//   it until it is closed, so take only raises the lock above it and
//   release lowers it back. A back end whose locks live inside its own
//   transactions may take nothing between them: take then notes the level,
//   and the back end's store takes the lock when it begins the
//   transaction, the two being made together by the back end.
// - A lock a back end cannot have raises from take: 1332 when another
//   station keeps it beyond LockRetry::limit, 7001 where a file system has
//   no locking, and any failure of reaching the database (a server's
//   connection is made here when it is first needed).
class StationLock {
 public:
  virtual ~StationLock() = default;

  virtual void take(LockLevel level) = 0;
  // Never raises: a lock that went with its link is gone already.
  virtual void release() noexcept = 0;
};

}  // namespace platform

#endif  // PLATFORM_DB_STATION_LOCK_H_
