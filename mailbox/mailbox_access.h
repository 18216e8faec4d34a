#ifndef MAILBOX_MAILBOX_ACCESS_H_
#define MAILBOX_MAILBOX_ACCESS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/mailbox_tables.h"
#include "platform/base/error.h"
#include "platform/db/record_database.h"
#include "platform/files/file_name.h"
#include "platform/platform.h"

namespace mailbox {

// The two programs that share this module differ in how they look for the
// mailbox file and in the kind of transaction they work in.
enum class MailboxVariant { mailcheck, boxclear };

// The directory unchanged when it is empty or ends with "\", else with "\"
// added. (The file services take "\" for a directory separator.)
std::string ensure_trailing_backslash(std::string_view directory);

// The mailbox as mailcheck and boxclear use it: found through the settings,
// checked once per opening for working LAN transactions, worked in inside
// transactions, and every database failure reported in one standard box.
//
// Calls into the database are guarded: a raised code goes to the database
// error box (or a message), never further. Each operation that fails has
// told the user why.
class MailboxAccess {
 public:
  MailboxAccess(platform::Platform& platform, platform::RecordDatabase& db, MailboxTables& tables,
                MailboxVariant variant);

  MailboxAccess(const MailboxAccess&) = delete;
  MailboxAccess& operator=(const MailboxAccess&) = delete;

  // The full name of mail.mbx in the directory of settings key 1, or
  // nothing after a message saying what is missing. mailcheck only asks
  // that the directory hold some file; boxclear wants the mailbox itself.
  // A server mailbox's URI in place of the directory is the name itself.
  std::optional<std::string> find_mailbox();
  // boxclear's: mail.mbx in `folder`, a folder name from the system (the
  // current folder), taken as it is; a backslash in it is no separator, as
  // it is in a name from the settings. Nothing after a message naming the
  // folder.
  std::optional<platform::FileName> find_mailbox_in_folder(const std::string& folder);

  // mailcheck's opening: the mailbox shared, for reading, denying nothing.
  // Raises as RecordDatabase::open_database_shared does.
  void open_shared(const platform::FileName& path);

  // Run right after the mailbox is opened: whether transactions work here.
  // Where the file system has no locking (7001) or the disk is full (1112)
  // the mailbox is silently re-opened for this station alone and marked to
  // go without transactions; any other failure is shown, and the mailbox is
  // re-opened alone without that mark. A server mailbox opened shared is
  // re-opened shared: the station alone watches over a file's update mark,
  // which a server keeps none of, and a crowd of stations turned away
  // together must not each hold the mailbox alone. False only after the
  // user has seen a database error box.
  bool lan_check(const platform::FileName& path);

  // Begins the variant's transaction (read for mailcheck, update for
  // boxclear) unless the mailbox goes without transactions.
  bool begin_work();
  bool begin_read() { return begin(platform::access_mode::read, "Begin Read"); }
  // begin_read for reads all known now (RecordDatabase::begin_read).
  bool begin_read(const platform::ReadPlan& plan) {
    return begin(platform::access_mode::read, "Begin Read", &plan);
  }
  bool begin_update() { return begin(platform::access_mode::readwrite, "Begin Update"); }

  // Ends the transaction begun, or left open by a reported error.
  bool end_trans();

  // The " ««« Database Error »»» " box: the code, the operation that
  // failed, and its "Press Any Key" line when keys are waited for
  // (Platform::waits_for_keys); waits for a key. Always false.
  bool database_error_box(std::string_view operation, int code);

  // A failure of the mailbox `database` (its database name) that the user
  // is told of in a box or a message: a server mailbox's also gets its line
  // (database_error_line), with the server's reason that no box has room
  // for, kept for the program to write to standard error when it ends.
  void note_failure(const std::string& database, const platform::platform_error& error);
  // Those lines, in the order of the failures.
  const std::vector<std::string>& error_lines() const { return error_lines_; }

  // A text in a small box with a "Press any key" bar under it (an empty
  // bar when keys are not waited for), at that column and row; waits for a
  // key. Always true.
  bool mailbox_message(std::string_view text, int column, int row);

  // Reads one key press; an extended key (0 and its scan code) whole.
  void wait_for_key();

  // mailcheck's closing: forgets the mailbox state and closes the mailbox;
  // a failure to close only beeps.
  bool close_mailbox();

  // The name the database service opens for a mailbox name as the settings
  // give it (DOS or POSIX style, found by the file services' name rule); a
  // server mailbox's URI as it stands; a path on disk byte for byte.
  static std::string database_file(const platform::FileName& path);
  // Whether the mailbox file is there; a server mailbox is taken to be, as
  // only opening it can tell.
  static bool mailbox_exists(const platform::FileName& path);

 private:
  bool begin(platform::access_mode mode, std::string_view operation,
             const platform::ReadPlan* plan = nullptr);
  // The mailbox closed and opened again (lan_check).
  bool reopen(const platform::FileName& path);
  // The failure noted (note_failure) and shown in the database error box.
  bool report(std::string_view operation, const platform::platform_error& error);

  platform::Platform& platform_;
  platform::RecordDatabase& db_;
  MailboxTables& tables_;
  MailboxVariant variant_;
  bool shared_ = false;   // opened by open_shared
  std::string database_;  // the mailbox of the LAN check, for note_failure
  std::vector<std::string> error_lines_;
};

// Writes the lines of the failures noted (MailboxAccess::error_lines) to
// standard error, each after the program's name, once the console is
// given back.
void write_error_lines(std::string_view program, const std::vector<std::string>& lines);

}  // namespace mailbox

#endif  // MAILBOX_MAILBOX_ACCESS_H_
