// The built boxclear on mailboxes left by other processes: a writer killed
// in the middle of an update, files that are no mailbox.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mailbox/boxclear/boxclear.h"
#include "platform/db/record_database.h"
#include "tests/mailbox/mailbox_fixture.h"
#include "tests/platform/db/child_process.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace mailbox {
namespace {

using test_support::ErrorOutput;
using test_support::ProgramResult;
using test_support::run_program;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Whether the file's update mark is set, asked without a station's lock.
bool mark_set_quietly(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  bool set = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr) == SQLITE_OK &&
             sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int(q, 0) != 0;
  sqlite3_finalize(q);
  sqlite3_close(db);
  return set;
}

class BoxclearProcessesTest : public ::testing::Test {
 protected:
  ProgramResult boxclear() {
    return run_program("boxclear", {}, dir_ / "", ErrorOutput::kWithOutput);
  }
  ProgramResult mbxtool(const std::vector<std::string>& args) {
    return run_program("mbxtool", args, "/", ErrorOutput::kWithOutput);
  }

  test_support::TempDir dir_;
  std::string path_ = dir_ / "mail.mbx";
};

TEST_F(BoxclearProcessesTest, AWriterKilledInAnUpdateLeavesTheMarkAndBoxclearResetsIt) {
  make_mailbox(path_, {"ANNA", "BEN"});
  const std::string keys_before = mbxtool({"keys", path_, "To ID"}).out;
  platform::ChildProcess writer([&](platform::ChildProcess& self) {
    platform::RecordDatabase db;
    db.open_database_shared(dba, path_, platform::access_mode::readwrite,
                            platform::deny_mode::denynone);
    db.begin_transaction(dba, platform::access_mode::readwrite);
    platform::index_id to_id = db.open_index(dba, kToIdIndex);
    for (int i = 0; i < 12000; ++i) {
      std::string id = "new" + std::to_string(i);
      platform::record_ref ref = db.add_record(
          dba, "mailitem",
          "mailitem(\"" + id + "\",\"" + std::string(300, 'x') + "\",\"\",\"\",\"\",\"\")");
      db.add_key(dba, to_id, id, ref);
      // By now the change has spilled to the file, its journal beside it.
      if (i == 10000) self.signal_ready();
    }
    self.wait_for_go();  // killed before this returns
    return 0;
  });
  ASSERT_TRUE(writer.wait_ready());
  writer.kill_now();
  EXPECT_EQ(writer.wait(), 128 + SIGKILL);
  EXPECT_TRUE(std::filesystem::exists(path_ + "-journal"));

  EXPECT_THAT(mbxtool({"info", path_}).out, StartsWith("update mark: set\n"));
  EXPECT_FALSE(opens_alone(path_));
  ProgramResult check = mbxtool({"check", path_});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(mbxtool({"keys", path_, "To ID"}).out, keys_before);

  ProgramResult r = boxclear();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("\n MailBox Reset.\n"));
  EXPECT_THAT(r.out, HasSubstr("BOXCLEAR - resets a mailbox"));  // its help, from beside it
  EXPECT_TRUE(opens_alone(path_));
  EXPECT_THAT(mbxtool({"info", path_}).out, StartsWith("update mark: clear\n"));
  EXPECT_EQ(mbxtool({"keys", path_, "To ID"}).out, keys_before);
  EXPECT_EQ(mbxtool({"check", path_}).out, "ok\n");
}

TEST_F(BoxclearProcessesTest, AFileThatIsNoMailboxEndsTheProgramInFailure) {
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"random bytes", [&] { write_noise(path_); }},
      {"an SQLite file of another kind", [&] { platform::raw_sql(path_, "CREATE TABLE t (x);"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    c.make();
    ProgramResult r = boxclear();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nError in Mailbox!\n\nProgram terminated with fail\n");
  }
}

// What boxclear tells of a mailbox that is damaged, in use or merely
// marked, and the status it ends with.
TEST_F(BoxclearProcessesTest, DamagedBusyAndMarkedMailboxes) {
  std::vector<std::string> users;
  for (int i = 0; i < 3000; ++i) users.push_back("USER" + std::to_string(i));
  make_mailbox(dir_ / "sound.mbx", users);
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string text;
    int status;
  } cases[] = {
      {"a truncated copy",
       [&] {
         std::filesystem::copy_file(dir_ / "sound.mbx", path_);
         std::filesystem::resize_file(path_, std::filesystem::file_size(path_) * 2 / 3);
         mbxtool({"mark", path_});
       },
       "\n Mailbox damaged!", kExitMailboxDamaged},
      {"an update in progress at another station",
       [&] { std::filesystem::copy_file(dir_ / "sound.mbx", path_); }, "\n Mailbox in use!",
       kExitMailboxInUse},
      {"a sound marked mailbox",
       [&] {
         std::filesystem::copy_file(dir_ / "sound.mbx", path_);
         mbxtool({"mark", path_});
       },
       "\n MailBox Reset.\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    c.make();
    const bool busy = c.status == kExitMailboxInUse;
    std::optional<test_support::ProgramRun> holder;
    if (busy) {
      holder.emplace("mbxtool", std::vector<std::string>{"hold", path_, "30"});
      ASSERT_EQ(holder->read_line(), "holding\n");
    }
    const bool marked_before = mark_set_quietly(path_);
    ProgramResult r = boxclear();
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_THAT(r.out, StartsWith(c.text));
    EXPECT_EQ(r.out.find("\n\nProgram terminated with fail"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("BOXCLEAR - resets") != std::string::npos, c.status == 0) << r.out;
    // Without a terminal nothing waits for a key, nor asks for one.
    EXPECT_EQ(r.out.find("Press any key"), std::string::npos) << r.out;
    if (busy) {
      holder->kill_now();
      holder->wait();
    } else {
      // A damaged mailbox keeps the mark it had; a reset one loses it.
      EXPECT_EQ(mark_set_quietly(path_), c.status != 0 && marked_before);
    }
  }
}

TEST_F(BoxclearProcessesTest, WithoutAMailboxTheDirectoryIsNamed) {
  ProgramResult r = boxclear();
  EXPECT_EQ(r.status, 1);
  const std::string& dir = dir_.path();
  EXPECT_THAT(r.out, HasSubstr(dir.substr(dir.size() - 10)));
  EXPECT_THAT(r.out, HasSubstr(" mailbox not found!\n\nProgram terminated with fail\n"));
}

// The current folder's name comes from the system and is used as it is: a
// backslash in it is part of the name, no separator. (Read as a separator,
// in\side would be the missing folder in/side.)
TEST_F(BoxclearProcessesTest, InAFolderWhoseNameHoldsABackslashTheMailboxIsReset) {
  struct Case {
    const char* folder;
    const char* file;
  } cases[] = {
      {"in\\side", "mail.mbx"},
      {"ends in\\", "MAIL.MBX"},  // the file still found by the name rule
      {"C:\\x", "mail.mbx"},      // no drive is dropped either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = dir_ / c.folder;
    std::filesystem::create_directory(folder);
    const std::string mailbox = folder + "/" + c.file;
    make_mailbox(mailbox, {"ANNA"});
    mbxtool({"mark", mailbox});
    ASSERT_TRUE(mark_set_quietly(mailbox));
    ProgramResult r = run_program("boxclear", {}, folder, ErrorOutput::kWithOutput);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, StartsWith("\n MailBox Reset.\n"));
    EXPECT_FALSE(mark_set_quietly(mailbox));
    EXPECT_EQ(mbxtool({"check", mailbox}).out, "ok\n");
  }
}

// On a server mailbox the server rolls the dead station's transaction back
// and lets go of its locks; a server mailbox keeps no update mark, so
// nothing is left to reset, and boxclear, given the mailbox's URI, finds
// it sound.
TEST_F(BoxclearProcessesTest, AWriterKilledInAServerUpdateLeavesNothingToReset) {
  test_support::TestDatabase server;
  const std::string uri = server.uri();
  make_mailbox(uri, {"ANNA", "BEN"});
  const std::string keys_before = mbxtool({"keys", uri, "To ID"}).out;
  platform::ChildProcess writer([&](platform::ChildProcess& self) {
    platform::RecordDatabase db;
    db.open_database_shared(dba, uri, platform::access_mode::readwrite,
                            platform::deny_mode::denynone);
    db.begin_transaction(dba, platform::access_mode::readwrite);
    platform::index_id to_id = db.open_index(dba, kToIdIndex);
    for (int i = 0; i < 200; ++i) {
      std::string id = "new" + std::to_string(i);
      db.add_key(
          dba, to_id, id,
          db.add_record(dba, "mailitem", "mailitem(\"" + id + "\",\"\",\"\",\"\",\"\",\"\")"));
    }
    self.signal_ready();
    self.wait_for_go();  // killed before this returns
    return 0;
  });
  ASSERT_TRUE(writer.wait_ready());
  writer.kill_now();
  EXPECT_EQ(writer.wait(), 128 + SIGKILL);

  EXPECT_THAT(mbxtool({"info", uri}).out, StartsWith("update mark: clear\n"));
  EXPECT_TRUE(opens_alone(uri));
  EXPECT_EQ(mbxtool({"keys", uri, "To ID"}).out, keys_before);  // no half-written record
  EXPECT_EQ(server.query("SELECT count(*) FROM mailbox.records"), "2");

  ProgramResult r =
      run_program("boxclear", {"--mailbox", uri}, dir_ / "", ErrorOutput::kWithOutput);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("\n MailBox Reset.\n"));
  EXPECT_TRUE(opens_alone(uri));
  EXPECT_THAT(mbxtool({"info", uri}).out, StartsWith("update mark: clear\n"));
  EXPECT_EQ(mbxtool({"check", uri}).out, "ok\n");
}

}  // namespace
}  // namespace mailbox
