#ifndef PLATFORM_DB_BACK_END_H_
#define PLATFORM_DB_BACK_END_H_

#include <string>

#include "platform/db/station_lock.h"
#include "platform/db/store.h"

namespace platform {

// One open database as its back end hands it to a station: the store and
// the lock, both over the back end's own connection (an SQLite file and its
// LAN lock, or one link to a database server).
//
// A back end is made by its open function (file/file_back_end.h,
// server/server_back_end.h) under an Opening: it has then taken the base
// lock, or will take it with its connection. Destroying it lets go of the
// database as a process that dies does: the store goes before the lock, so
// that nothing of the database is touched once the lock is let go; a
// transaction still open rolls back.
class BackEnd {
 public:
  virtual ~BackEnd() = default;

  virtual Store& store() = 0;
  virtual StationLock& lock() = 0;
  // The database's name as a message may show it (a file's full path, a
  // server URI without its password).
  virtual const std::string& name() const = 0;
};

}  // namespace platform

#endif  // PLATFORM_DB_BACK_END_H_
