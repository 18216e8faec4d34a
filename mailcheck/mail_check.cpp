#include "mailcheck/mail_check.h"

#include <utility>

#include "mailbox/mailbox_schema.h"
#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/files/dir_search.h"
#include "platform/files/file_ops.h"
#include "platform/files/name_charset.h"
#include "platform/files/table_file.h"

namespace mailcheck {

namespace {

using mailbox::dba;
using platform::platform_error;

constexpr char kSettingsFile[] = "vq-misc.cfg";
// Where settings are sought when the program cannot tell its own directory.
constexpr char kFallbackDir[] = "c:\\";

// The search is asked for directories, but each entry's attribute is still tested, so a plain file
// of that name does not count.
bool is_directory(const std::string& name) {
  std::optional<platform::DirSearch> search = platform::dir_open(name, platform::kAttrDirectory);
  if (!search) return false;
  for (const platform::DirEntry& entry : search->entries()) {
    if (entry.attribute & platform::kAttrDirectory) return true;
  }
  return false;
}

}  // namespace

MailCheck::MailCheck(platform::Platform& platform, platform::RecordDatabase& db,
                     std::optional<std::string> program_dir, std::string settings_dirs)
    : platform_(platform),
      db_(db),
      program_dir_(std::move(program_dir)),
      settings_dirs_(std::move(settings_dirs)),
      access_(platform, db, tables_, mailbox::MailboxVariant::mailcheck) {}

bool MailCheck::main_sequence() {
  platform_.write_text("\n\n Checking mail...");
  load_settings(settings_search_path());
  if (check()) return true;
  return no_mail_ending();
}

// With "C:\BOX" on the command line and the program in "D:\VQ" the result is "C:\BOX;D:\VQ"; with
// no usable argument it is "D:\VQ;D:\VQ", and with neither it is "c:\;". The first part alone is
// recorded in defaults.
std::string MailCheck::settings_search_path() {
  std::string command = platform_.command_line();
  std::string recorded;
  if (!command.empty() && is_directory(command)) {
    recorded = command;
  } else if (program_dir_) {
    recorded = *program_dir_;
  } else {
    recorded = kFallbackDir;
  }
  tables_.defaults.replace(mailbox::default_vars{recorded});
  return recorded + ";" + program_dir_.value_or("");
}

void MailCheck::load_settings(const std::string& search_path) {
  std::optional<std::string> file = platform::search_file(search_path, kSettingsFile);
  if (!file && !settings_dirs_.empty()) file = platform::search_file(settings_dirs_, kSettingsFile);
  if (!file) {
    // Without settings the mailbox directory is the whole search path, so
    // the mailbox is never found there.
    tables_.miscell.append({mailbox::kSettingsKey, 78, 1, search_path, "", search_path});
    tables_.miscell.append({2, 78, 1, "5", "75", "3"});
    return;
  }
  for (const platform::Record& record :
       platform::load_table_file(*file, mailbox::settings_vocabulary())) {
    mailbox::miscell_vars vars = mailbox::to_miscell_vars(record);
    // The folder is a name like any other inside the program: code page 437.
    vars.mailbox_dir = platform::settings_name(vars.mailbox_dir);
    tables_.miscell.append(std::move(vars));
  }
}

bool MailCheck::check() {
  std::optional<std::string> path = access_.find_mailbox();
  if (!path) return false;
  const std::string user_id = tables_.find_miscell(mailbox::kSettingsKey)->user_id;
  if (!mailbox::MailboxAccess::mailbox_exists(*path)) return false;
  const std::string name = mailbox::MailboxAccess::database_file(*path);
  try {
    access_.open_shared(*path);
  } catch (const platform_error& e) {
    access_.note_failure(name, e);
    access_.mailbox_message("\nError in Mailbox!", 30, 6);
    return false;
  }
  tables_.remove_dbindex(mailbox::kNoLanKey);
  if (!access_.lan_check(*path)) return false;
  if (!access_.end_trans()) return false;
  // The look-up is the read's only one, so a server mailbox can send it
  // with the begin and the end.
  if (!access_.begin_read(platform::ReadPlan::look_up(mailbox::kToIdIndex, user_id))) return false;

  platform::index_id to_id;
  try {
    to_id = db_.open_index(dba, mailbox::kToIdIndex);
  } catch (const platform_error& e) {
    if (e.code() != platform::kDbNoSuchIndex) access_.note_failure(name, e);
    access_.mailbox_message("\n Mailbox empty!", 10, 4);
    return false;
  }
  try {
    if (!db_.first_key(dba, to_id) || !db_.find_key(dba, to_id, user_id)) return false;
  } catch (const platform_error& e) {
    access_.note_failure(name, e);
    platform_.delay(1);
    return false;
  }
  platform_.write_text("   \xAE\xAE\xAE Mail waiting \xAF\xAF\xAF");
  try {
    db_.close_index(dba, to_id);
  } catch (const platform_error& e) {
    access_.note_failure(name, e);
    platform_.delay(1);
    return false;
  }
  if (!access_.end_trans()) return false;
  platform_.sound(25, 1000);
  platform_.delay(150);
  platform_.new_line();
  return access_.close_mailbox();
}

// The read transaction ends before the pause: a shared lock held through
// it would keep every writer waiting while mail checks follow each other.
bool MailCheck::no_mail_ending() {
  platform_.write_text("   No mail!");
  // The result is held until after the pause, so the message stays up equally long whether or not
  // the transaction ended well.
  bool ended = access_.end_trans();
  platform_.delay(250);
  if (!ended) return false;
  platform_.new_line();
  return access_.close_mailbox();
}

}  // namespace mailcheck
