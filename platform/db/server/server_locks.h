#ifndef PLATFORM_DB_SERVER_SERVER_LOCKS_H_
#define PLATFORM_DB_SERVER_SERVER_LOCKS_H_

#include <cstdint>
#include <string_view>

#include "platform/db/server/server_connection.h"
#include "platform/db/station_lock.h"

namespace platform {

// The two-key form of a server advisory lock.
struct AdvisoryKey {
  int32_t first;
  int32_t second;
  bool operator==(const AdvisoryKey&) const = default;
};

// The advisory locks of a mailbox schema. Both are of the server's two-key
// form, whose keys never meet those of the one-key form:
//   mailbox lock       (0x4d424f58, h)   what the LAN lock byte is to a file
//   writer intent      (0x4d424f59, h)   announced by a writer that waits
// where 0x4d424f58 is "MBOX", the record database's id, and h is the 32-bit
// FNV-1a hash of the schema's name (its bytes as the URI gives them), taken
// as a signed number. Two schemas of one database share keys only when
// their names' hashes meet, which at worst makes their stations wait for
// each other; advisory locks of different databases never meet.
AdvisoryKey mailbox_lock_key(std::string_view schema);
AdvisoryKey writer_intent_key(std::string_view schema);

// One connection's holds on a mailbox's lock. Session locks of the server:
// each take adds a hold, each release drops one, and all go with the
// connection, so a station that dies holds nothing.
class ServerLocks {
 public:
  ServerLocks(ServerConnection* connection, std::string_view schema, LockRetry retry);

  // Takes a hold of the mailbox lock at `level` (shared or exclusive),
  // trying again every retry interval while another station holds a
  // conflicting one; 1332 after the retry limit. A writer that has to wait
  // announces itself with the writer-intent lock, and a reader that finds a
  // writer announced waits too, so that the writer gets the lock as soon as
  // the readers already inside are done.
  void take(LockLevel level);
  // Drops one hold taken at `level`.
  void release(LockLevel level);

 private:
  bool try_shared();
  bool try_exclusive();
  void announce();
  void withdraw();

  ServerConnection* connection_;
  AdvisoryKey lock_;
  AdvisoryKey intent_;
  LockRetry retry_;
  bool announced_ = false;
};

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SERVER_LOCKS_H_
