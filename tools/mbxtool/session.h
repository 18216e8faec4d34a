#ifndef TOOLS_MBXTOOL_SESSION_H_
#define TOOLS_MBXTOOL_SESSION_H_

#include <chrono>
#include <string>

#include "platform/db/record_database.h"

namespace mbxtool {

// A mailbox opened for one command the way a station works in it: shared
// with the others, inside one transaction. Where the file system has no
// locking (7001), it is opened for this station alone instead, as the
// mailbox programs do; for reading it then accepts the update mark and
// leaves it as it found it.
class Session {
 public:
  // `deny`: what the session keeps from the other stations beside what its
  // transaction takes, and `idle`: how long its transaction may stay open
  // with nothing happening beyond the usual (RecordDatabase::allow_idle);
  // both for drills.
  Session(platform::RecordDatabase* db, const std::string& path, platform::access_mode mode,
          platform::deny_mode deny = platform::deny_mode::denynone,
          std::chrono::milliseconds idle = {});
  // Gives the database up as a dying process would, unless finished.
  ~Session();

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Ends the transaction and closes the mailbox.
  void finish();
  // Rolls the transaction back and closes the mailbox.
  void cancel();

 private:
  platform::RecordDatabase* db_;
  platform::access_mode mode_;
  bool alone_ = false;
  bool open_ = false;
};

}  // namespace mbxtool

#endif  // TOOLS_MBXTOOL_SESSION_H_
