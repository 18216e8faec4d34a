/*
 * Finds the mailbox, tests whether transactions work on it, brackets the work in them and shows
 * database errors in one box. lan_check belongs right after the opening: if it leaves the no-LAN
 * record in tables_, begin and end_trans return true without touching the database. Otherwise the
 * abort state in tables_ links them, telling end_trans whether a transaction was begun or an error
 * has been shown since. Failures there go through report, which keeps a line for a server mailbox,
 * shows the box and returns false for the caller to pass on.
 */
#include "mailbox/mailbox_access.h"

#include <cstdio>

#include "mailbox/mailbox_schema.h"
#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/database_message.h"
#include "platform/db/server_name.h"
#include "platform/files/dir_search.h"
#include "platform/files/file_ops.h"
#include "platform/files/pc_names.h"
#include "platform/scoped_window.h"

namespace mailbox {

namespace {

using platform::access_mode;
using platform::platform_error;

// Texts of the boxes; 0xAE and 0xAF are the code page's guillemets.
constexpr char kErrorBoxTitle[] = " \xAE\xAE\xAE Database Error \xAF\xAF\xAF ";
constexpr char kErrorBoxKeyLine[] = "             \xAE\xAE\xAE  Press Any Key  \xAF\xAF\xAF ";
constexpr char kPressAnyKey[] = "   Press any key   ";
constexpr char kNotSetUp[] = "\n Mail System not setup!";

// Whether one of the ";"-separated directories holds a plain file.
bool holds_a_file(std::string_view directories) {
  // The first directory with a match settles it, and one that raises does not keep the later ones
  // from being tried.
  for (const std::string& dir : platform::directory_list(directories)) {
    try {
      if (platform::dir_open(dir + "*.*", 0)) return true;
    } catch (const platform_error&) {
      // An unreadable directory holds nothing we could use.
    }
  }
  return false;
}

}  // namespace

std::string ensure_trailing_backslash(std::string_view directory) {
  std::string out(directory);
  // An empty name stays empty, because a lone backslash would name the root directory.
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out;
}

MailboxAccess::MailboxAccess(platform::Platform& platform, platform::RecordDatabase& db,
                             MailboxTables& tables, MailboxVariant variant)
    : platform_(platform), db_(db), tables_(tables), variant_(variant) {}

std::string MailboxAccess::database_file(const platform::FileName& path) {
  // is_on_disk is asked first, so a path on disk that merely looks like a server URI is still
  // treated as a file.
  if (!path.is_on_disk() && platform::is_server_name(path.text())) return path.text();
  return platform::resolve_name(path).path;
}

bool MailboxAccess::mailbox_exists(const platform::FileName& path) {
  // A server mailbox shows whether it is there when it is opened.
  if (!path.is_on_disk() && platform::is_server_name(path.text())) return true;
  return platform::file_exists(path);
}

std::optional<platform::FileName> MailboxAccess::find_mailbox_in_folder(const std::string& folder) {
  platform::ResolvedName file = platform::resolve_in_folder(folder, kMailboxFileName);
  // Marked as on disk, so that database_file and mailbox_exists do not test this path for a server
  // name later.
  if (file.exists) return platform::FileName::on_disk(file.path);
  platform_.beep();
  mailbox_message(
      "\n" + platform::shown_name(platform::FileName::on_disk(folder)) + " mailbox not found!", 25,
      5);
  return std::nullopt;
}

std::optional<std::string> MailboxAccess::find_mailbox() {
  const miscell_vars* settings = tables_.find_miscell(kSettingsKey);
  if (settings == nullptr) {
    platform_.beep();
    mailbox_message(kNotSetUp, 25, 5);
    return std::nullopt;
  }
  const std::string dir = settings->mailbox_dir;
  // A server mailbox is named whole: no folder to search, no file name.
  if (platform::is_server_name(dir)) return dir;
  if (!dir.empty()) {
    std::string directory = ensure_trailing_backslash(dir);
    // mailcheck is content with any file in the directory, so the name returned for it may be of a
    // mailbox that does not exist; boxclear searches for the mailbox file itself.
    bool found = variant_ == MailboxVariant::mailcheck
                     ? holds_a_file(directory)
                     : platform::search_file(dir, kMailboxFileName).has_value();
    if (found) return directory + kMailboxFileName;
  }
  platform_.beep();
  if (!dir.empty()) {
    const char* what =
        variant_ == MailboxVariant::mailcheck ? " not found!" : " mailbox not found!";
    mailbox_message("\n" + dir + what, 25, 5);
    return std::nullopt;
  }
  // Only an empty directory setting gets here, so it beeps twice and shows the same text as
  // missing settings.
  platform_.beep();
  mailbox_message(kNotSetUp, 25, 5);
  return std::nullopt;
}

bool MailboxAccess::lan_check(const platform::FileName& path) {
  // Set before the first call that can fail, because report passes it to note_failure.
  database_ = database_file(path);
  try {
    // A transaction that reads nothing is enough to learn whether one can be begun and ended here.
    db_.begin_read(dba, platform::ReadPlan::nothing());
  } catch (const platform_error& e) {
    if (e.code() == platform::kDbNoLocking || e.code() == platform::kDbDiskFull) {
      tables_.dbindex.append(kNoLanRecord);
    } else {
      // The result is dropped on purpose of the flow: reopen decides what lan_check returns, so
      // true can follow a box the user has seen. The box also leaves the abort state at
      // kErrorReported until a later begin or end_trans changes it.
      report("LAN access problem!", e);
    }
    return reopen(path);
  }
  try {
    db_.end_transaction(dba);
  } catch (const platform_error& e) {
    report("End LAN check", e);
    return reopen(path);
  }
  return true;
}

void MailboxAccess::open_shared(const platform::FileName& path) {
  db_.open_database_shared(dba, database_file(path), access_mode::read,
                           platform::deny_mode::denynone);
  // Set only after the opening succeeded; if it raises, the flag keeps its former value.
  shared_ = true;
}

bool MailboxAccess::reopen(const platform::FileName& path) {
  db_.close_database(dba);
  // Worked out before shared_ is cleared, as open_shared sets the flag again only on success. A
  // file opened shared comes back through open_database with the flag false.
  const bool shared = shared_ && platform::is_server_name(database_file(path));
  shared_ = false;
  try {
    if (shared) {
      open_shared(path);
    } else {
      db_.open_database(dba, database_file(path), platform::place::in_file);
    }
  } catch (const platform_error& e) {
    return report("MailBox re-open failed!", e);
  }
  return true;
}

bool MailboxAccess::begin_work() {
  return variant_ == MailboxVariant::mailcheck ? begin_read() : begin_update();
}

bool MailboxAccess::begin(access_mode mode, std::string_view operation,
                          const platform::ReadPlan* plan) {
  // True means the caller may go on, not that a transaction is open: without LAN support the work
  // runs outside one.
  if (tables_.no_lan()) return true;
  try {
    if (plan != nullptr) {
      db_.begin_read(dba, *plan);
    } else {
      db_.begin_transaction(dba, mode);
    }
  } catch (const platform_error& e) {
    return report(operation, e);
  }
  // Recorded only after the begin succeeded; a failed begin leaves kErrorReported from the box
  // instead.
  tables_.set_abort_state(kTransactionBegun);
  return true;
}

bool MailboxAccess::end_trans() {
  if (tables_.no_lan()) return true;
  std::optional<char> state = tables_.abort_state();
  // With no state recorded both comparisons hold, so calling this with nothing begun does nothing
  // and succeeds. After a reported error the end is still tried, since the failed step may have
  // left its transaction open.
  if (state != kTransactionBegun && state != kErrorReported) return true;
  try {
    db_.end_transaction(dba);
  } catch (const platform_error& e) {
    // After a reported error there is often no transaction left to end (the
    // failed begin never made one, a failed end rolled it back): nothing is
    // wrong then, and another box would only alarm the user.
    if (state == kErrorReported && e.code() == platform::kDbNoTransaction) {
      tables_.aborts.remove_all();
      return true;
    }
    return report("End Trans", e);
  }
  // Without this, the next end_trans would try to end the same transaction again.
  tables_.aborts.remove_all();
  return true;
}

void MailboxAccess::note_failure(const std::string& database, const platform_error& error) {
  // The codes of a call the program made out of turn (a selector or a
  // transaction not open) tell nothing of the server.
  static constexpr int kOwnCalls[] = {platform::kDbSelectorOpen, platform::kDbSelectorNotOpen,
                                      platform::kDbNoTransaction, platform::kDbTransactionOpen};
  for (int code : kOwnCalls) {
    if (error.code() == code) return;
  }
  // A mailbox file gets no line: for it the box or message is all the user is told.
  if (platform::is_server_name(database)) {
    error_lines_.push_back(platform::database_error_line(database, error));
  }
}

bool MailboxAccess::report(std::string_view operation, const platform_error& error) {
  note_failure(database_, error);
  return database_error_box(operation, error.code());
}

bool MailboxAccess::database_error_box(std::string_view operation, int code) {
  platform::ScopedWindow box(platform_, {.number = 5,
                                         .screen_attr = 15,
                                         .frame_attr = 4,
                                         .title = kErrorBoxTitle,
                                         .row = 8,
                                         .col = 10,
                                         .height = 10,
                                         .width = 60});
  platform_.sound(45, 1200);
  platform_.sound(25, 880);
  platform_.write_text("\n\n  Database error code = ");
  platform_.write_int(code);
  platform_.set_text_attr(10);
  platform_.write_text("\n\n  ERROR! ");
  platform_.write_text(operation);
  platform_.write_text(" failed, ");
  platform_.write_text("\n\t database may be corrupted!");
  platform_.new_line();
  if (platform_.waits_for_keys()) {
    platform_.new_line();
    platform_.write_text(kErrorBoxKeyLine);
  }
  // Replaces kTransactionBegun, which lets end_trans accept a missing transaction without showing
  // a second box.
  tables_.set_abort_state(kErrorReported);
  wait_for_key();
  return false;
}

bool MailboxAccess::mailbox_message(std::string_view text, int column, int row) {
  // The bar lies directly under the box, which is 5 rows high: for row 6 the box takes rows 6 to
  // 10 and the bar row 11. The bar is opened first so that the box is the current window when the
  // text is written.
  platform::ScopedWindow bar(
      platform_,
      {.number = 66, .screen_attr = 0x70, .row = row + 5, .col = column, .height = 1, .width = 32});
  if (platform_.waits_for_keys()) platform_.write_text(kPressAnyKey);
  platform::ScopedWindow box(platform_, {.number = 67,
                                         .screen_attr = 0x20,
                                         .frame_attr = 4,
                                         .row = row,
                                         .col = column,
                                         .height = 5,
                                         .width = 32});
  platform_.write_window_text(text);
  platform_.show_cursor(false);
  platform_.select_input_keyboard();
  wait_for_key();
  platform_.show_cursor(true);
  return true;
}

void MailboxAccess::wait_for_key() {
  // An extended key comes as 0 and its scan code: both belong to this one
  // key, or the scan code would dismiss the next box unread.
  if (platform_.read_char() == 0) platform_.read_char();
}

bool MailboxAccess::close_mailbox() {
  // The state is forgotten before the close, so it is gone even if closing raises.
  tables_.forget_mailbox();
  shared_ = false;
  try {
    db_.close_database(dba);
  } catch (const platform_error&) {
    platform_.beep();
  }
  return true;
}

void write_error_lines(std::string_view program, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // A string_view need not end in a null character, so its length is passed as the precision,
    // which printf takes as an int. The line is an argument, not the format, so percent signs in
    // it print as they are.
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
                 line.c_str());
  }
}

}  // namespace mailbox
