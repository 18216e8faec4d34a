#ifndef MAILBOX_BOXCLEAR_H_
#define MAILBOX_BOXCLEAR_H_

#include <optional>
#include <string>
#include <string_view>

#include "mailbox/mailbox_access.h"
#include "mailbox/mailbox_tables.h"
#include "platform/db/record_database.h"
#include "platform/platform.h"

namespace mailbox {

// boxclear: resets the mailbox in the current directory when an unfinished
// change left its update mark set. It opens the mailbox accepting the mark,
// runs one update transaction, opens and closes the six indexes (reporting
// each missing one) and closes the mailbox cleanly, which clears the mark;
// then it shows its help text page by page. It changes no record.
class BoxClear {
 public:
  // `program_dir` is the program's own directory, where its help text
  // lies (nothing when it cannot be had); `current_dir` the directory
  // searched for mail.mbx.
  BoxClear(platform::Platform& platform, platform::RecordDatabase& db,
           std::optional<std::string> program_dir, std::string current_dir);

  BoxClear(const BoxClear&) = delete;
  BoxClear& operator=(const BoxClear&) = delete;

  // The whole program; false ends it with "Program terminated with fail".
  bool main_sequence();

  // Opens, checks, updates and closes the mailbox at `path`. A missing
  // file is reported and is no failure; anything going wrong from the
  // opening on is.
  bool reset(const std::string& path);

  // Closes the indexes whose selectors dbindex_vars keys 3 and 4 hold and
  // the mailbox, inside an update transaction; without the selectors, or
  // when a transaction fails, just closes the mailbox. Closing a mailbox
  // that is not open does nothing.
  void close();

  // Shows the help text `name` from the program's directory, one page per
  // key; pages are separated by a form feed and the character after it.
  bool help_pages(std::string_view name);

  const MailboxTables& tables() const { return tables_; }

 private:
  bool close_indexes_and_mailbox();
  std::optional<std::string> read_help(std::string_view name);

  platform::Platform& platform_;
  platform::RecordDatabase& db_;
  std::optional<std::string> program_dir_;
  std::string current_dir_;
  MailboxTables tables_;
  MailboxAccess access_;
};

}  // namespace mailbox

#endif  // MAILBOX_BOXCLEAR_H_
