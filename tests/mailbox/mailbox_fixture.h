#ifndef TESTS_MAILBOX_MAILBOX_FIXTURE_H_
#define TESTS_MAILBOX_MAILBOX_FIXTURE_H_

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "mailbox/mailbox_schema.h"
#include "platform/base/error.h"
#include "platform/db/record_database.h"
#include "platform/records/record_text.h"
#include "platform/screen/screen.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/stand_in_storage_env.h"

namespace mailbox {

// Creates a mailbox with the named indexes and, for each user identifier,
// one mailitem record that "To ID" refers to (when that index is there).
inline void make_mailbox(const std::string& path, const std::vector<std::string>& to_ids,
                         const std::vector<std::string>& indexes = {
                             "MailSystem", "User ID", "Surname", "From ID", "MailName", "To ID"}) {
  platform::RecordDatabase db;
  db.create_database(dba, path, platform::place::in_file);
  db.begin_transaction(dba, platform::access_mode::readwrite);
  for (const std::string& name : indexes) db.create_index(dba, name);
  bool has_to_id = false;
  for (const std::string& name : indexes) has_to_id |= name == kToIdIndex;
  platform::index_id to_id = has_to_id ? db.open_index(dba, kToIdIndex) : 0;
  for (const std::string& id : to_ids) {
    std::string text = "mailitem(\"" + id + "\",\"" + id + "\",\"subject\",\"c\",\"d\",\"e\")";
    EXPECT_TRUE(platform::read_record(text, mailbox_record_vocabulary())) << text;
    platform::record_ref ref = db.add_record(dba, "mailitem", text);
    if (has_to_id) db.add_key(dba, to_id, id, ref);
  }
  db.end_transaction(dba);
  db.close_database(dba);
}

// Leaves the update mark set, as a station that died in a file's update
// does (a server mailbox keeps it only when so set, or copied from a file).
inline void mark_mailbox(const std::string& path) {
  platform::RecordDatabase db;
  db.open_database_repair(dba, path, platform::place::in_file);
  db.set_update_mark(dba);
  db.abandon_database(dba);
}

inline bool mark_set(const std::string& path) {
  platform::RecordDatabase db;
  db.open_database_shared(dba, path, platform::access_mode::read, platform::deny_mode::denynone);
  bool set = db.update_mark_set(dba);
  db.close_database(dba);
  return set;
}

// Whether open_database takes the file (it refuses a marked one); the
// contents are left as they are.
inline bool opens_alone(const std::string& path) {
  platform::RecordDatabase db;
  try {
    db.open_database(dba, path, platform::place::in_file);
  } catch (const platform::platform_error&) {
    return false;
  }
  db.close_database(dba);
  return true;
}

// Writes bytes to a file as they stand.
inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes 8 KiB that look random and are no SQLite file.
inline void write_noise(const std::string& path) {
  std::string bytes;
  for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
  write_file(path, bytes);
}

// What the screen showed each time the program waited for a key; each wait
// is answered with one key (Enter unless a test says otherwise).
class KeyWaits {
 public:
  explicit KeyWaits(platform::ScriptedConsole& console) {
    console.set_idle_handler([this](platform::ScriptedConsole& c) {
      screens_.push_back(c.screen());
      if (on_wait_) on_wait_(screens_.size());
      c.type("\r");
    });
  }

  // Runs before the key of the n-th wait (from 1) is typed.
  void on_wait(std::function<void(size_t)> action) { on_wait_ = std::move(action); }

  size_t count() const { return screens_.size(); }
  const platform::Screen& screen(size_t i) const { return screens_.at(i); }
  std::string text(size_t i, int row, int col, int length) const {
    return screens_.at(i).row_text(row).substr(col, length);
  }

 private:
  std::vector<platform::Screen> screens_;
  std::function<void(size_t)> on_wait_;
};

// The text a message box shows at (row, col): its first inner row and the
// key bar under it, as they stood at wait i.
inline std::string message_row(const KeyWaits& waits, size_t i, int row, int col, int inner_row) {
  return waits.text(i, row + 1 + inner_row, col + 1, 30);
}

// Right-trimmed.
inline std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace mailbox

#endif  // TESTS_MAILBOX_MAILBOX_FIXTURE_H_
