#ifndef PLATFORM_DB_FILE_FILE_BACK_END_H_
#define PLATFORM_DB_FILE_FILE_BACK_END_H_

#include <memory>
#include <string>

#include "platform/db/back_end.h"
#include "platform/db/file/storage_env.h"
#include "platform/db/station_lock.h"

namespace platform {

// Opens the database file `name` (under the name database_file_name gives
// it) as a back end for a station, or with `create` makes a new, empty one
// (7080 if the file exists; a creation that fails leaves no file behind).
//
// What the file does its own way:
// - The base lock is taken at open and held until the back end goes, on
//   the file's LAN lock (lan_lock.h); its lock raises it for a transaction
//   and lowers it back after.
// - Opened alone on a file system without locking, the file goes without:
//   SQLite's own locks would fail just as ours do, so it is read and written
//   through a VFS that takes none, and its transactions take no lock. That
//   is sound only alone: no other connection's half-done change can be read
//   or overwritten, and SQLite still rolls back the journal of a change that
//   a crash left behind. A shared open never goes without locks: 7001 at
//   open when its deny mode takes a lock, else from its first transaction.
// - Opened shared for reading, a file that may not be written is read
//   through a read-only connection, unless the deny mode is denyall, which
//   takes a lock only a writable open can hold.
// - The header is checked before SQLite reads anything (1326 when the file
//   is not one of ours); a shared file's settings are read under the lock
//   of its first transaction, never at open.
std::unique_ptr<BackEnd> open_file_back_end(StorageEnv* env, const std::string& name,
                                            const Opening& opening, bool create);

// Takes away a database file that create made and that is not whole, with
// its journal, as if it had never been made. Its back end must be gone.
void remove_database_file(const std::string& name);

}  // namespace platform

#endif  // PLATFORM_DB_FILE_FILE_BACK_END_H_
