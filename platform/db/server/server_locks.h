#ifndef PLATFORM_DB_SERVER_SERVER_LOCKS_H_
#define PLATFORM_DB_SERVER_SERVER_LOCKS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/server/server_connection.h"
#include "platform/db/station_lock.h"

namespace platform {

// The two-key form of a server advisory lock.
struct AdvisoryKey {
  int32_t first;
  int32_t second;
  bool operator==(const AdvisoryKey&) const = default;
};

// The advisory locks of a mailbox schema. All are of the server's two-key
// form, whose keys never meet those of the one-key form:
//   mailbox lock       (0x4d424f58, h)   what the LAN lock byte is to a file
//   writer intent      (0x4d424f59, h)   announced by a writer that waits
//   reading            (0x4d424f5a, h)   shared by readers, held alone by a
//                                        station whose deny mode is denyall
// where 0x4d424f58 is "MBOX", the record database's id, and h is the 32-bit
// FNV-1a hash of the schema's name (its bytes as the URI gives them), taken
// as a signed number. Two schemas of one database share keys only when
// their names' hashes meet, which at worst makes their stations wait for
// each other; advisory locks of different databases never meet.
AdvisoryKey mailbox_lock_key(std::string_view schema);
AdvisoryKey writer_intent_key(std::string_view schema);
AdvisoryKey reading_key(std::string_view schema);

// How long the server lets a transaction of ours sit idle before it ends
// it, and with it the locks it held: a station that died or froze in the
// middle of a transaction holds nobody back for longer. Far beyond any
// pause inside one of our transactions, and well within what a user
// waits for before calling for help.
inline constexpr int kIdleTransactionLimitMs = 15000;
// The server cancels a statement of ours that runs longer than this.
inline constexpr int kStatementLimitMs = 10000;

// The transactions of a mailbox and the mailbox lock each one holds.
// Every lock is a transaction lock of the server (pg_advisory_xact_lock and
// its shared and try forms), taken inside the transaction it guards and let
// go by the server when the transaction ends, however it ends: a commit, a
// rollback, a station that dies, a link that is lost, a pooler that hands
// the server connection to another client. Between transactions nothing is
// held. Each transaction also sets its own limits (SET LOCAL), so nothing
// depends on a session: how long it may sit idle and a statement may run,
// and the keepalives of the server's end of the link (server_wait.h; the
// server ignores them on a Unix socket, and behind a pooler they watch the
// pooler's link, whose own timeouts free a lost client).
//
// - none: a repeatable-read snapshot, holding the reading lock shared; such
//   a reader never waits for a writer, nor a writer for it.
// - shared: as none, holding the mailbox lock shared as well. Both are
//   tried anew in a fresh transaction every retry interval while a writer
//   holds the mailbox lock or is announced, so that the snapshot is taken
//   with the locks.
// - exclusive: a read-committed transaction that holds the lock alone.
//   Only the holder of the exclusive lock changes the mailbox, so each of
//   its statements sees the same, latest state. It tries again every retry
//   interval within the one transaction, and while it waits it announces
//   itself with the writer-intent lock (held until its transaction ends),
//   which holds back new shared holders. With `deny_readers` (denyall) it
//   holds the reading lock alone too, keeping readers out.
// 1332 after the retry limit, the transaction rolled back.
class ServerLocks {
 public:
  ServerLocks(ServerConnection* connection, std::string_view schema, LockRetry retry);

  // Begins a transaction holding the mailbox lock at `level`. With
  // `idle_limit_ms` a transaction may sit idle for longer than
  // kIdleTransactionLimitMs (a hold for a drill).
  void begin(LockLevel level, bool deny_readers, bool read_only,
             int idle_limit_ms = kIdleTransactionLimitMs);
  // Begins a read transaction as begin does and runs `then` in it, sent
  // with the begin in one round trip where the lock is one a reader tries
  // for (none, shared); the answers to `then`. When `then` ends the
  // transaction, nothing is left open.
  std::vector<ServerConnection::Answer> begin_read_with(
      LockLevel level, bool deny_readers, int idle_limit_ms,
      const std::vector<ServerConnection::Statement>& then);

 private:
  // BEGIN and the transaction's own settings.
  std::vector<ServerConnection::Statement> begin_statements(LockLevel level, bool read_only,
                                                            int idle_limit_ms) const;
  // What begin and begin_read_with do: the transaction with its lock, then
  // `then` (for a reader in the same round trip as the begin).
  std::vector<ServerConnection::Answer> begin_with(
      LockLevel level, bool deny_readers, bool read_only, int idle_limit_ms,
      const std::vector<ServerConnection::Statement>& then);
  // One try for the reader's locks with `then` after it: the answers to
  // `then`, or nothing when the locks were not granted (the transaction
  // is then over).
  std::optional<std::vector<ServerConnection::Answer>> try_shared(
      LockLevel level, bool read_only, int idle_limit_ms,
      const std::vector<ServerConnection::Statement>& then);
  void take_exclusive(bool deny_readers, bool read_only, int idle_limit_ms);

  ServerConnection* connection_;
  AdvisoryKey lock_;
  AdvisoryKey intent_;
  AdvisoryKey reading_;
  LockRetry retry_;
};

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SERVER_LOCKS_H_
