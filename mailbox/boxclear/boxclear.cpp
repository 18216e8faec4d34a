/*
 * Clears a mailbox's update mark by opening it in repair mode, checking it, opening its six
 * indexes in an update transaction and closing it cleanly. main_sequence finds the mailbox and
 * calls reset; the help pages follow only if reset neither failed nor set status_. The index
 * selectors travel from reset to close through two dbindex records in tables_, which access_
 * shares. The check runs before the update and again after it, and only a mailbox sound both times
 * gets the reset message.
 */
#include "mailbox/boxclear/boxclear.h"

#include <array>
#include <utility>

#include "mailbox/mailbox_content.h"
#include "mailbox/mailbox_schema.h"
#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/files/file_ops.h"
#include "platform/files/installed_files.h"
#include "platform/files/pc_names.h"
#include "platform/scoped_window.h"

namespace mailbox {

namespace {

using platform::platform_error;

constexpr char kHelpName[] = "boxclear.hlp";
constexpr char kFormFeed = '\f';
constexpr char kDamaged[] = "\n Mailbox damaged!";

// The text up to the first form feed, and what follows the form feed and
// the character after it (the line end that closes the page). A form feed
// with nothing after it does not end a page: it is shown with the rest.
std::pair<std::string, std::string> split_page(const std::string& text) {
  size_t ff = text.find(kFormFeed);
  // The bound keeps substr(ff + 2) legal: when ff + 1 is below the size, ff + 2 is at most the
  // size, where substr gives an empty string. For "A", form feed, line feed, "B", ff is 1 and the
  // result is "A" and "B".
  if (ff == std::string::npos || ff + 1 >= text.size()) return {text, ""};
  return {text.substr(0, ff), text.substr(ff + 2)};
}

}  // namespace

// access_ receives tables_ by reference, so tables_ must stay declared before access_ in the
// class: members are built in declaration order.
BoxClear::BoxClear(platform::Platform& platform, platform::RecordDatabase& db,
                   std::optional<std::string> program_dir, platform::FileName current_dir)
    : platform_(platform),
      db_(db),
      program_dir_(std::move(program_dir)),
      current_dir_(std::move(current_dir)),
      access_(platform, db, tables_, MailboxVariant::boxclear) {}

bool BoxClear::main_sequence() {
  tables_.remove_miscell(kSettingsKey);
  // find_mailbox looks this record up and reports the mail system as not set up without it, so it
  // must be in place before the search.
  tables_.miscell.append(
      miscell_vars{kSettingsKey, 78, 1, platform::shown_name(current_dir_), "R897", ""});
  std::optional<platform::FileName> path = current_dir_.is_on_disk()
                                               ? access_.find_mailbox_in_folder(current_dir_.text())
                                               : access_.find_mailbox();
  if (!path) return false;
  if (!reset(*path)) return false;
  // reset also gives true for a mailbox in use or damaged, and status_ tells those from success. A
  // missing mailbox sets no status_, so its user still gets the help pages.
  if (status_) return true;
  close();  // makes sure the mailbox is closed whatever reset left
  return help_pages(kHelpName);
}

bool BoxClear::reset(const platform::FileName& path) {
  if (!MailboxAccess::mailbox_exists(path)) {
    access_.mailbox_message("\n Mailbox not found!", 42, 6);
    return true;
  }
  database_ = MailboxAccess::database_file(path);
  try {
    db_.open_database_repair(dba, database_, platform::place::in_file);
  } catch (const platform_error& e) {
    // Busy is not damaged: another station at work is no error.
    if (e.code() == platform::kDbLockNotObtained) {
      return stop_with("\n Mailbox in use!", kExitMailboxInUse);
    }
    // Noted before the codes are told apart, so that damage and other errors both keep the
    // server's line; the busy case has returned without one.
    access_.note_failure(database_, e);
    if (e.code() == platform::kDbDamaged) return stop_with(kDamaged, kExitMailboxDamaged);
    access_.mailbox_message("\nError in Mailbox!", 30, 6);
    return false;
  }
  // A mark left by an earlier opening would make the transaction calls do nothing, so it goes
  // before lan_check decides for this one.
  tables_.remove_dbindex(kNoLanKey);
  if (!access_.lan_check(path)) return false;
  // The whole check first, only reading: a damaged mailbox is left as it
  // was found, byte for byte.
  if (!access_.begin_read()) return false;
  const Finding before = check_mailbox();
  if (!access_.end_trans()) return false;
  if (before != Finding::sound) return leave_unsound(before);
  if (!access_.begin_update()) return false;

  // The records below read slots 0 to 5, so kMailboxIndexes must have six entries.
  std::array<int, kMailboxIndexes.size()> selectors;
  for (size_t i = 0; i < kMailboxIndexes.size(); ++i) {
    try {
      selectors[i] = db_.open_index(dba, kMailboxIndexes[i].name);
    } catch (const platform_error&) {
      // Each index has its own row, from 3 for the first to 8 for the sixth. A missing one does
      // not stop the reset: its slot holds kNoIndex.
      access_.mailbox_message(kMailboxIndexes[i].missing_message, 10, 3 + static_cast<int>(i));
      selectors[i] = kNoIndex;
    }
  }
  tables_.remove_dbindex(kFirstIndexesKey);
  tables_.remove_dbindex(kLastIndexesKey);
  tables_.dbindex.append(
      {kFirstIndexesKey, selectors[0], selectors[1], selectors[2], kFirstIndexesMarker});
  tables_.dbindex.append({kLastIndexesKey, selectors[3], selectors[4], selectors[5], kNoIndex});

  if (!access_.end_trans()) return false;
  if (const Finding after = check_mailbox(); after != Finding::sound) return leave_unsound(after);
  // Closed before the message, which waits for a key and would otherwise keep the mailbox open
  // that long.
  close();
  access_.mailbox_message("\n MailBox Reset.", 35, 5);
  platform_.set_cursor_shape(1, 8);
  return true;
}

BoxClear::Finding BoxClear::check_mailbox() {
  try {
    // The content check runs only if the database check lists no problem. An error raised by
    // either counts as damage unless its code says the check could not look.
    return db_.check_database(dba).empty() && !first_content_problem(db_) ? Finding::sound
                                                                          : Finding::damaged;
  } catch (const platform_error& e) {
    if (!keeps_check_from_looking(e.code())) return Finding::damaged;
    access_.note_failure(database_, e);
    return Finding::unread;
  }
}

bool BoxClear::leave_unsound(Finding finding) {
  // Closed as found: a mark found set stays, so that the mailbox is not
  // taken for repaired.
  tables_.forget_mailbox();
  // Abandoned, not closed: close_database would clear the update mark.
  db_.abandon_database(dba);
  if (finding == Finding::damaged) return stop_with(kDamaged, kExitMailboxDamaged);
  access_.mailbox_message("\nError in Mailbox!", 30, 6);
  return false;
}

bool BoxClear::stop_with(const char* text, int status) {
  access_.mailbox_message(text, 30, 6);
  status_ = status;
  return true;
}

void BoxClear::close() {
  if (close_indexes_and_mailbox()) return;
  tables_.forget_mailbox();
  db_.close_database(dba);
}

bool BoxClear::close_indexes_and_mailbox() {
  const dbindex_vars* first = tables_.find_dbindex(kFirstIndexesKey);
  const dbindex_vars* last = tables_.find_dbindex(kLastIndexesKey);
  if (first == nullptr || last == nullptr) return false;
  // Copied by value, so nothing below depends on the records, which forget_mailbox discards.
  const std::array<int, 6> selectors = {first->a, first->b, first->c, last->a, last->b, last->c};
  // Ends a transaction an earlier step may have left open, so that the closing gets one of its
  // own.
  if (!access_.end_trans()) return false;
  if (!access_.begin_update()) return false;
  for (auto it = selectors.rbegin(); it != selectors.rend(); ++it) {
    try {
      db_.close_index(dba, *it);
    } catch (const platform_error&) {
      platform_.delay(1);  // an index that never opened (99)
    }
  }
  if (!access_.end_trans()) return false;
  tables_.forget_mailbox();
  db_.close_database(dba);  // clears the update mark
  return true;
}

std::optional<std::string> BoxClear::read_help(std::string_view name) {
  if (!program_dir_) return std::nullopt;
  // The program's own folder first, then the installed data folder.
  for (const std::string& dir : {*program_dir_, platform::installed_data_folder(*program_dir_)}) {
    // The name is appended directly, so both folders must end with a separator. A failed read just
    // moves on to the next folder.
    if (platform::Result<std::string> text = platform::read_file_text(dir + std::string(name))) {
      return std::move(*text);
    }
  }
  return std::nullopt;
}

bool BoxClear::help_pages(std::string_view name) {
  std::optional<std::string> text = read_help(name);
  if (!text) {
    platform_.beep();
    access_.mailbox_message("\n " + std::string(name) + " missing!", 3, 2);
    return false;
  }
  // The pages' window above the key bar.
  platform::ScopedWindow pages(platform_,
                               {.number = 22, .screen_attr = 7, .height = 24, .width = 80});
  platform::ScopedWindow bar(
      platform_, {.number = 88, .screen_attr = 0xF0, .row = 24, .height = 1, .width = 80});
  platform_.show_cursor(false);
  if (platform_.waits_for_keys()) platform_.write_text("\t\t\t\tPress any key");
  // Each round drops at least the form feed or leaves nothing, so the loop ends. An empty help
  // text shows no page and still counts as success.
  while (!text->empty()) {
    auto [page, rest] = split_page(*text);
    platform_.select_window(22);
    platform_.write_window_text(page);
    platform_.select_window(88);
    access_.wait_for_key();
    *text = std::move(rest);
  }
  platform_.show_cursor(true);
  return true;
}

}  // namespace mailbox
