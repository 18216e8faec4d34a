// The access module shared by mailcheck and boxclear: finding the mailbox,
// the LAN check, transactions, and the two standard boxes.
#include "mailbox/mailbox_access.h"

#include <errno.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mailbox/mailbox_schema.h"
#include "platform/base/error_codes.h"
#include "platform/db/record_database.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/stand_in_storage_env.h"
#include "tests/mailbox/mailbox_fixture.h"
#include "tests/support/temp_dir.h"

namespace mailbox {
namespace {

using platform::access_mode;
using platform::LockLevel;
using platform::ScriptedConsole;
using std::chrono::milliseconds;

using Event = ScriptedConsole::Event;
const Event kBeep{Event::kSound, 50, 1000};

// The real locks, except that requests for one lock level fail with an
// errno: a file system whose shared locks fail while exclusive ones work.
class LevelFailingEnv : public platform::StorageEnv {
 public:
  void fail_level(LockLevel level, int err) {
    level_ = level;
    err_ = err;
  }
  int set_lock(int fd, platform::LockByte byte, LockLevel level) override {
    if (err_ != 0 && level == level_) return err_;
    return inner_.set_lock(fd, byte, level);
  }
  const char* vfs_name(bool locking) override { return inner_.vfs_name(locking); }
  platform::LockRetry lock_retry() const override { return {milliseconds(10), milliseconds(100)}; }

 private:
  platform::StandInStorageEnv inner_;
  LockLevel level_ = LockLevel::none;
  int err_ = 0;
};

class MailboxAccessTest : public ::testing::Test {
 protected:
  MailboxAccessTest() { env_.set_lock_retry({milliseconds(10), milliseconds(100)}); }

  MailboxAccess& access(MailboxVariant variant = MailboxVariant::mailcheck) {
    if (!access_) access_.emplace(platform_, db_, tables_, variant);
    return *access_;
  }

  void settings(const std::string& dir) {
    tables_.miscell.append({kSettingsKey, 78, 1, dir, "USER1", ""});
  }

  // The mailbox opened as mailcheck opens it.
  void open_shared(access_mode mode = access_mode::read) {
    db_.open_database_shared(dba, path_, mode, platform::deny_mode::denynone);
  }

  // Another station's update transaction on the mailbox.
  void hold_update(platform::RecordDatabase& other) {
    other.open_database_shared(dba, path_, access_mode::readwrite, platform::deny_mode::denynone);
    other.begin_transaction(dba, access_mode::readwrite);
  }

  std::vector<Event> sounds() const {
    std::vector<Event> out;
    for (const Event& e : console_.events()) {
      if (e.kind == Event::kSound) out.push_back(e);
    }
    return out;
  }

  // The operation and code shown by the error box at wait i.
  std::string error_box_operation(size_t i) const { return trimmed(waits_.text(i, 13, 11, 58)); }
  std::string error_box_code(size_t i) const { return trimmed(waits_.text(i, 11, 11, 58)); }

  test_support::TempDir dir_;
  std::string path_ = dir_ / "mail.mbx";
  ScriptedConsole console_;
  KeyWaits waits_{console_};
  platform::Platform platform_{console_};
  platform::StandInStorageEnv env_;
  platform::RecordDatabase db_{&env_};
  MailboxTables tables_;
  std::optional<MailboxAccess> access_;
};

TEST(EnsureTrailingBackslash, AddsOneUnlessThereOrEmpty) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"C:\\MAIL\\", "C:\\MAIL\\"},
      {"C:\\MAIL", "C:\\MAIL\\"},
      {"/srv/mail", "/srv/mail\\"},
      {"/srv/mail/", "/srv/mail/\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ensure_trailing_backslash(c.in), c.out) << c.in;
}

// find_mailbox in both variants: what it gives, how often it beeps and
// what it says.
TEST_F(MailboxAccessTest, FindMailbox) {
  const std::string other_dir = dir_ / "other";  // holds a file, but no mailbox
  const std::string empty_dir = dir_ / "empty";
  std::filesystem::create_directory(other_dir);
  std::filesystem::create_directory(empty_dir);
  write_file(other_dir + "/notes.txt", "x");
  write_file(dir_ / "MAIL.MBX", "any bytes");  // the file itself is not judged here
  const std::string missing_dir = dir_ / "missing";

  struct Case {
    MailboxVariant variant;
    std::optional<std::string> dir;  // settings key 1's mailbox_dir; none: no key-1 record
    std::optional<std::string> path;
    int beeps;
    std::string message;  // "": the directory's "not found" message
  } cases[] = {
      {MailboxVariant::mailcheck, std::nullopt, std::nullopt, 1, " Mail System not setup!"},
      {MailboxVariant::mailcheck, "", std::nullopt, 2, " Mail System not setup!"},
      {MailboxVariant::mailcheck, missing_dir, std::nullopt, 1, ""},
      {MailboxVariant::mailcheck, empty_dir, std::nullopt, 1, ""},
      {MailboxVariant::mailcheck, other_dir, other_dir + "\\mail.mbx", 0, ""},
      {MailboxVariant::mailcheck, dir_ / "" + "\\", dir_ / "" + "\\mail.mbx", 0, ""},
      {MailboxVariant::boxclear, other_dir, std::nullopt, 1, ""},
      {MailboxVariant::boxclear, dir_ / "", dir_ / "" + "\\mail.mbx", 0, ""},
      {MailboxVariant::boxclear, "", std::nullopt, 2, " Mail System not setup!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir.value_or("(no key 1)"));
    ScriptedConsole console;
    KeyWaits waits(console);
    platform::Platform platform(console);
    MailboxTables tables;
    tables.miscell.append({2, 78, 1, "5", "75", "3"});
    if (c.dir) tables.miscell.append({kSettingsKey, 78, 1, *c.dir, "U", ""});
    MailboxAccess access(platform, db_, tables, c.variant);

    EXPECT_EQ(access.find_mailbox(), c.path);
    EXPECT_EQ(console.events(), std::vector<Event>(c.beeps, kBeep));
    ASSERT_EQ(waits.count(), c.path ? 0u : 1u);
    if (c.path) continue;
    std::string message = c.message;
    if (message.empty()) {
      message =
          *c.dir + (c.variant == MailboxVariant::mailcheck ? " not found!" : " mailbox not found!");
    }
    EXPECT_THAT(console.window_output(), ::testing::HasSubstr("\n" + message));
    EXPECT_EQ(waits.screen(0).at(5, 25).ch, platform::kFrameTopLeft);  // row 5, column 25
  }
}

TEST_F(MailboxAccessTest, FoundMailboxNameOpensWithTheDosSeparator) {
  make_mailbox(path_, {"USER1"});
  settings(dir_ / "");  // ends in "/": the backslash comes on top
  std::optional<std::string> path = access().find_mailbox();
  ASSERT_TRUE(path);
  db_.open_database_shared(dba, MailboxAccess::database_file(*path), access_mode::read,
                           platform::deny_mode::denynone);
  EXPECT_TRUE(access().lan_check(*path));
  EXPECT_EQ(waits_.count(), 0u);
}

TEST_F(MailboxAccessTest, MailboxMessageBoxAndBar) {
  platform_.set_cursor_shape(6, 7);
  EXPECT_TRUE(access().mailbox_message("\n MailBox Reset.", 35, 5));
  ASSERT_EQ(waits_.count(), 1u);
  const platform::Screen& s = waits_.screen(0);
  // The message: rows 5 to 9, columns 35 to 66, framed in attribute 4.
  EXPECT_EQ(s.at(5, 35).ch, platform::kFrameTopLeft);
  EXPECT_EQ(s.at(5, 35).attr, 4);
  EXPECT_EQ(s.at(9, 66).ch, platform::kFrameBottomRight);
  EXPECT_EQ(waits_.text(0, 7, 36, 16), " MailBox Reset. ");
  EXPECT_EQ(s.at(7, 37).attr, 0x20);
  // The bar under it, row 10, without a frame.
  EXPECT_EQ(waits_.text(0, 10, 35, 32), "   Press any key                ");
  EXPECT_EQ(s.at(10, 35).attr, 0x70);
  EXPECT_EQ(s.at(10, 66).attr, 0x70);
  EXPECT_EQ(s.at(10, 67).attr, 0x07);
  EXPECT_FALSE(s.cursor_visible);
  // Afterwards both windows are gone and the cursor is back.
  EXPECT_EQ(platform_.current_window(), 0);
  EXPECT_TRUE(platform_.cursor_shown());
  EXPECT_EQ(trimmed(platform_.screen().row_text(10)), "");
}

TEST_F(MailboxAccessTest, DatabaseErrorBox) {
  EXPECT_FALSE(access().database_error_box("Begin Read", 1332));
  ASSERT_EQ(waits_.count(), 1u);
  const platform::Screen& s = waits_.screen(0);
  EXPECT_EQ(s.at(8, 10).ch, platform::kFrameTopLeft);
  EXPECT_THAT(waits_.text(0, 8, 10, 60),
              ::testing::HasSubstr(" \xAE\xAE\xAE Database Error \xAF\xAF\xAF "));
  EXPECT_EQ(s.at(17, 69).ch, platform::kFrameBottomRight);
  EXPECT_EQ(error_box_code(0), "  Database error code = 1332");
  EXPECT_EQ(s.at(11, 13).attr, 15);
  EXPECT_EQ(error_box_operation(0), "  ERROR! Begin Read failed,");
  EXPECT_EQ(s.at(13, 13).attr, 10);
  EXPECT_EQ(trimmed(waits_.text(0, 14, 11, 58)), "         database may be corrupted!");
  EXPECT_EQ(trimmed(waits_.text(0, 16, 11, 58)),
            "             \xAE\xAE\xAE  Press Any Key  \xAF\xAF\xAF");
  EXPECT_EQ(sounds(), (std::vector<Event>{{Event::kSound, 45, 1200}, {Event::kSound, 25, 880}}));
  EXPECT_EQ(tables_.abort_state(), kErrorReported);
  EXPECT_EQ(platform_.current_window(), 0);
}

TEST_F(MailboxAccessTest, AnExtendedKeyEndsOneBoxOnly) {
  console_.key(59);  // F1: 0, then its scan code
  access().mailbox_message("\n first", 10, 4);
  access().mailbox_message("\n second", 10, 4);
  ASSERT_EQ(waits_.count(), 1u);  // the second box waited for a key of its own
  EXPECT_EQ(trimmed(waits_.text(0, 6, 11, 30)), " second");
}

// Where transactions cannot work (no locking: 7001; a full disk: 1112) the
// mailbox is re-opened alone without a word, and transactions are skipped.
TEST_F(MailboxAccessTest, LanCheckGoesWithoutTransactionsWhereTheyCannotWork) {
  struct Case {
    const char* name;
    int err;  // of the shared lock
  } cases[] = {{"no locking", EINVAL}, {"disk full", ENOSPC}};
  make_mailbox(path_, {"USER1"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelFailingEnv env;
    env.fail_level(LockLevel::shared, c.err);
    platform::RecordDatabase db(&env);
    MailboxTables tables;
    MailboxAccess access(platform_, db, tables, MailboxVariant::mailcheck);
    db.open_database_shared(dba, path_, access_mode::read, platform::deny_mode::denynone);

    EXPECT_TRUE(access.lan_check(path_));
    EXPECT_TRUE(tables.no_lan());
    EXPECT_EQ(*tables.find_dbindex(kNoLanKey), kNoLanRecord);
    EXPECT_TRUE(access.begin_work());
    EXPECT_EQ(tables.abort_state(), std::nullopt);
    // Open alone: the index is read without a transaction.
    platform::index_id to_id = db.open_index(dba, kToIdIndex);
    EXPECT_TRUE(db.find_key(dba, to_id, "USER1"));
    EXPECT_TRUE(access.end_trans());
    EXPECT_TRUE(access.close_mailbox());
    EXPECT_FALSE(tables.no_lan());
  }
  EXPECT_EQ(waits_.count(), 0u);
  EXPECT_TRUE(console_.events().empty());
  EXPECT_FALSE(mark_set(path_));
}

// Any other begin error is shown; the mailbox is still re-opened, without
// the no-LAN mark, so the next begin_work tries a transaction again.
TEST_F(MailboxAccessTest, LanCheckShowsOtherBeginErrorsAndReopens) {
  make_mailbox(path_, {"USER1"});
  open_shared();
  platform::RecordDatabase other(&env_);
  hold_update(other);
  waits_.on_wait([&](size_t) {
    other.end_transaction(dba);
    other.close_database(dba);
  });

  EXPECT_TRUE(access().lan_check(path_));
  ASSERT_EQ(waits_.count(), 1u);
  EXPECT_EQ(error_box_operation(0), "  ERROR! LAN access problem! failed,");
  EXPECT_EQ(error_box_code(0), "  Database error code = 1332");
  EXPECT_FALSE(tables_.no_lan());
  // Nothing was left open by the failed begin: ending is quiet.
  EXPECT_TRUE(access().end_trans());
  EXPECT_EQ(tables_.abort_state(), std::nullopt);
  EXPECT_TRUE(access().begin_work());
  EXPECT_EQ(tables_.abort_state(), kTransactionBegun);
  EXPECT_TRUE(access().end_trans());
  EXPECT_EQ(waits_.count(), 1u);
}

TEST_F(MailboxAccessTest, LanCheckFailsWhenTheReopenFails) {
  make_mailbox(path_, {"USER1"});
  open_shared();
  platform::RecordDatabase other(&env_);
  hold_update(other);

  EXPECT_FALSE(access().lan_check(path_));
  ASSERT_EQ(waits_.count(), 2u);
  EXPECT_EQ(error_box_operation(0), "  ERROR! LAN access problem! failed,");
  EXPECT_EQ(error_box_operation(1), "  ERROR! MailBox re-open failed! failed,");
  EXPECT_EQ(error_box_code(1), "  Database error code = 1332");
  // The mailbox is not open, so the end after the box fails in a box of its own.
  EXPECT_FALSE(access().end_trans());
  ASSERT_EQ(waits_.count(), 3u);
  EXPECT_EQ(error_box_operation(2), "  ERROR! End Trans failed,");
  EXPECT_EQ(error_box_code(2), "  Database error code = 1303");
}

TEST_F(MailboxAccessTest, BeginWorkShowsItsFailure) {
  struct Case {
    MailboxVariant variant;
    access_mode open_mode;
    const char* operation;
  } cases[] = {
      {MailboxVariant::mailcheck, access_mode::read, "  ERROR! Begin Read failed,"},
      {MailboxVariant::boxclear, access_mode::readwrite, "  ERROR! Begin Update failed,"},
  };
  make_mailbox(path_, {"USER1"});
  size_t box = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    platform::RecordDatabase db(&env_);
    MailboxTables tables;
    MailboxAccess access(platform_, db, tables, c.variant);
    db.open_database_shared(dba, path_, c.open_mode, platform::deny_mode::denynone);
    EXPECT_TRUE(access.lan_check(path_));
    platform::RecordDatabase other(&env_);
    hold_update(other);

    EXPECT_FALSE(access.begin_work());
    ASSERT_EQ(waits_.count(), box + 1);
    EXPECT_EQ(error_box_operation(box), c.operation);
    EXPECT_EQ(tables.abort_state(), kErrorReported);
    EXPECT_TRUE(access.end_trans());
    EXPECT_EQ(waits_.count(), box + 1);
    access.close_mailbox();
    ++box;
  }
}

TEST_F(MailboxAccessTest, CloseMailboxForgetsTheStateAndFreesTheSelector) {
  make_mailbox(path_, {"USER1"});
  open_shared();
  tables_.dbindex.append(kNoLanRecord);
  tables_.set_abort_state(kTransactionBegun);
  EXPECT_TRUE(access().close_mailbox());
  EXPECT_TRUE(tables_.dbindex.empty());
  EXPECT_TRUE(tables_.aborts.empty());
  open_shared();  // the selector is free again
  EXPECT_TRUE(access().close_mailbox());
  EXPECT_TRUE(access().close_mailbox());  // not open: nothing happens, no beep
  EXPECT_TRUE(console_.events().empty());
}

}  // namespace
}  // namespace mailbox
