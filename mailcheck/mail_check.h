#ifndef MAILCHECK_MAIL_CHECK_H_
#define MAILCHECK_MAIL_CHECK_H_

#include <optional>
#include <string>
#include <vector>

#include "mailbox/mailbox_access.h"
#include "mailbox/mailbox_tables.h"
#include "platform/db/record_database.h"
#include "platform/platform.h"

namespace mailcheck {

// mailcheck: tells in one line, written at the cursor, whether mail for
// the user named in vq-misc.cfg waits in the shared mailbox: " Checking
// mail..." followed by "««« Mail waiting »»»" with a tone, or "No mail!".
// It never changes the mailbox.
class MailCheck {
 public:
  // `program_dir` is the program's own directory (nothing when it cannot
  // be had); settings are sought in the directory named on the command
  // line, if it is one, and there, and then in `settings_dirs`
  // (";"-separated: the user's and the site's settings folders,
  // settings_dirs.h), which the default settings never name.
  MailCheck(platform::Platform& platform, platform::RecordDatabase& db,
            std::optional<std::string> program_dir, std::string settings_dirs = "");

  MailCheck(const MailCheck&) = delete;
  MailCheck& operator=(const MailCheck&) = delete;

  // The whole program. A settings file that is not made of miscell_vars
  // records raises its platform error.
  bool main_sequence();

  const mailbox::MailboxTables& tables() const { return tables_; }
  // The lines for standard error of the server failures shown on the way
  // (MailboxAccess::error_lines).
  const std::vector<std::string>& error_lines() const { return access_.error_lines(); }

 private:
  // The directories searched for vq-misc.cfg, ";"-separated.
  std::string settings_search_path();
  void load_settings(const std::string& search_path);
  // True when mail was found and reported; false leads to the no-mail
  // ending.
  bool check();
  bool no_mail_ending();

  platform::Platform& platform_;
  platform::RecordDatabase& db_;
  std::optional<std::string> program_dir_;
  std::string settings_dirs_;
  mailbox::MailboxTables tables_;
  mailbox::MailboxAccess access_;
};

}  // namespace mailcheck

#endif  // MAILCHECK_MAIL_CHECK_H_
