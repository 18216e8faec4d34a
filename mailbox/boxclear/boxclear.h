#ifndef MAILBOX_BOXCLEAR_BOXCLEAR_H_
#define MAILBOX_BOXCLEAR_BOXCLEAR_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/mailbox_access.h"
#include "mailbox/mailbox_tables.h"
#include "platform/db/record_database.h"
#include "platform/platform.h"

namespace mailbox {

// boxclear's exit statuses beyond the platform's (0 reset, 1 failed, 2 a
// platform error): the mailbox stayed locked by another station past the
// lock's wait, or its check after the reset found it damaged.
inline constexpr int kExitMailboxInUse = 3;
inline constexpr int kExitMailboxDamaged = 4;

// boxclear: resets the mailbox in the current directory when an unfinished
// change left its update mark set. It opens the mailbox accepting the mark,
// runs one update transaction, opens and closes the six indexes (reporting
// each missing one) and closes the mailbox cleanly, which clears the mark;
// then it shows its help text page by page. It changes no record.
//
// Before the reset it checks the whole file as `mbxtool check` does, in a
// read transaction, and after the reset, still holding the mailbox alone,
// again: a damaged mailbox is reported as such, never as reset, and one
// found damaged before the reset is left byte for byte as it was. Both that and a mailbox in use at
// another station end the program after their message, with a status of their own (status()).
class BoxClear {
 public:
  // `program_dir` is the program's own directory, where its help text
  // lies, or else in the installed data folder beside it (nothing when it
  // cannot be had); `current_dir` the directory searched for mail.mbx, or a
  // server mailbox's URI: a name as the user gives it, or a folder from the
  // system (a path on disk), taken as it is.
  BoxClear(platform::Platform& platform, platform::RecordDatabase& db,
           std::optional<std::string> program_dir, platform::FileName current_dir);

  BoxClear(const BoxClear&) = delete;
  BoxClear& operator=(const BoxClear&) = delete;

  // The whole program; false ends it with "Program terminated with fail".
  bool main_sequence();

  // kExitMailboxInUse or kExitMailboxDamaged once the program ended for
  // that reason (main_sequence then returned true); else nothing, and the
  // status is the platform's.
  std::optional<int> status() const { return status_; }

  // Opens, updates, checks and closes the mailbox at `path`. A missing
  // file is reported and is no failure; anything going wrong from the
  // opening on is. A mailbox in use or damaged is reported, sets status()
  // and gives true.
  bool reset(const platform::FileName& path);

  // Closes the indexes whose selectors dbindex_vars keys 3 and 4 hold and
  // the mailbox, inside an update transaction; without the selectors, or
  // when a transaction fails, just closes the mailbox. Closing a mailbox
  // that is not open does nothing.
  void close();

  // Shows the help text `name` from the program's directory, one page per
  // key; pages are separated by a form feed and the character after it.
  bool help_pages(std::string_view name);

  const MailboxTables& tables() const { return tables_; }
  // The lines for standard error of the server failures shown on the way
  // (MailboxAccess::error_lines).
  const std::vector<std::string>& error_lines() const { return access_.error_lines(); }

 private:
  bool close_indexes_and_mailbox();
  // SQLite's integrity check, the record database's own and the content
  // check (mailbox_content.h) on the open mailbox; false when one finds a
  // problem or cannot run.
  enum class Finding { sound, damaged, unread };
  // What the check of the open mailbox found: unread when an error kept it
  // from looking (keeps_check_from_looking: no right to read, a server
  // that failed), which says nothing of the mailbox.
  Finding check_mailbox();
  // Ends the reset after the check found `finding` (not sound): a damaged
  // mailbox with "Mailbox damaged!", one that could not be read with
  // "Error in Mailbox!"; either is closed as found.
  bool leave_unsound(Finding finding);
  // Shows `text` and ends the program with `status`; true.
  bool stop_with(const char* text, int status);
  std::optional<std::string> read_help(std::string_view name);

  platform::Platform& platform_;
  platform::RecordDatabase& db_;
  std::optional<std::string> program_dir_;
  platform::FileName current_dir_;
  MailboxTables tables_;
  MailboxAccess access_;
  std::optional<int> status_;
  std::string database_;  // the mailbox's database name, once found
};

}  // namespace mailbox

#endif  // MAILBOX_BOXCLEAR_BOXCLEAR_H_
