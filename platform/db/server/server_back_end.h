#ifndef PLATFORM_DB_SERVER_SERVER_BACK_END_H_
#define PLATFORM_DB_SERVER_SERVER_BACK_END_H_

#include <memory>
#include <string>

#include "platform/db/back_end.h"
#include "platform/db/station_lock.h"

namespace platform {

// Opens the mailbox that the connection URI `uri` names as a back end for
// a station, or with `create` makes its tables (7080 when the schema holds
// them already), open as when opened alone. `shown` is its name for
// messages; `retry` how its locks are waited for. The one way into the
// server back end.
//
// What the server does its own way:
// - Its locks are transaction locks of the server (server_locks.h): each
//   transaction takes the lock it needs inside itself and the server lets
//   go of it when the transaction ends. A deny mode holds for each of the
//   station's transactions; between them nothing is held, so a pooler in
//   transaction mode, a killed station and a lost link strand nothing. A
//   reader reads a snapshot and never waits for a writer.
// - A server that turns a login away for now (too many clients, a
//   connection limit reached, starting up) is busy, as a held lock is: the
//   connection is tried again within the lock wait, then 1332.
// - Opened shared, a server that cannot be reached, refuses the login or
//   stays busy (1350, 1351, 1332) is not an error at open: it shows with
//   the first use, as a file system's locking does for a file, and each use
//   tries again. Any other failure (7002 no mailbox in the schema, 1340
//   tables missing, 1326 not ours, 1332 lock) raises at open, as it does
//   opened alone.
// - It keeps no update mark of its own (Store::keeps_update_mark): an
//   update is one transaction of the server, whole or not at all. The
//   schema's one-row table of marks still holds a mark copied from a file
//   or set for a drill, which is refused and reset as a file's is.
std::unique_ptr<BackEnd> open_server_back_end(const std::string& uri, const std::string& shown,
                                              const Opening& opening, bool create, LockRetry retry);

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SERVER_BACK_END_H_
