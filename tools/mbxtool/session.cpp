/*
 * Opens a mailbox and starts its transaction in the constructor, falling back to a second opening
 * when the first attempt reports that locking is missing. The caller then ends with either finish
 * or cancel. Both use the mode and the way of opening to choose between closing and abandoning.
 * The RecordDatabase is borrowed and must outlive the session.
 */
#include "tools/mbxtool/session.h"

#include "platform/base/error.h"
#include "platform/base/error_codes.h"

namespace mbxtool {

using platform::access_mode;
using platform::database_id;

Session::Session(platform::RecordDatabase* db, const std::string& path, access_mode mode,
                 platform::deny_mode deny, std::chrono::milliseconds idle)
    : db_(db), mode_(mode) {
  db_->open_database_shared(database_id::dba, path, mode, deny);
  open_ = true;
  db_->allow_idle(database_id::dba, idle);
  try {
    db_->begin_transaction(database_id::dba, mode);
  } catch (const platform::platform_error& e) {
    if (e.code() != platform::kDbNoLocking) throw;
    db_->close_database(database_id::dba);
    open_ = false;
    if (mode == access_mode::read) {
      db_->open_database_repair(database_id::dba, path, platform::place::in_file);
    } else {
      db_->open_database(database_id::dba, path, platform::place::in_file);
    }
    open_ = true;
    alone_ = true;
    // The reopened database gets its idle allowance before its transaction begins, as on the
    // shared path; `deny` plays no part here.
    db_->allow_idle(database_id::dba, idle);
    db_->begin_transaction(database_id::dba, mode);
  }
}

Session::~Session() {
  if (open_) db_->abandon_database(database_id::dba);
}

void Session::finish() {
  db_->end_transaction(database_id::dba);
  // Cleared only once the transaction has ended: if ending it throws, the destructor still
  // abandons the database, but if closing throws, it does not.
  open_ = false;
  // A reader alone leaves the file as it was, mark and all.
  if (alone_ && mode_ == access_mode::read) {
    db_->abandon_database(database_id::dba);
  } else {
    db_->close_database(database_id::dba);
  }
}

void Session::cancel() {
  db_->cancel_transaction(database_id::dba);
  open_ = false;
  if (alone_ && mode_ == access_mode::read) {
    db_->abandon_database(database_id::dba);
  } else {
    db_->close_database(database_id::dba);
  }
}

}  // namespace mbxtool
