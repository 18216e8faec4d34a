// The built boxclear on mailboxes left by other processes: a writer killed
// in the middle of an update, files that are no mailbox.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/record_database.h"
#include "tests/mailbox/mailbox_fixture.h"
#include "tests/platform/db/child_process.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace mailbox {
namespace {

using test_support::ErrorOutput;
using test_support::ProgramResult;
using test_support::run_program;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each test gets a temporary directory of its own. boxclear takes no arguments and is started in
// that directory, which is how it comes to the mailbox; mbxtool is given the full path instead, so
// it can run from "/".
class BoxclearProcessesTest : public ::testing::Test {
 protected:
  ProgramResult boxclear() {
    return run_program("boxclear", {}, dir_ / "", ErrorOutput::kWithOutput);
  }
  ProgramResult mbxtool(const std::vector<std::string>& args) {
    return run_program("mbxtool", args, "/", ErrorOutput::kWithOutput);
  }

  test_support::TempDir dir_;
  // Built from dir_, so it must stay declared after it.
  std::string path_ = dir_ / "mail.mbx";
};

TEST_F(BoxclearProcessesTest, AWriterKilledInAnUpdateLeavesTheMarkAndBoxclearResetsIt) {
  make_mailbox(path_, {"ANNA", "BEN"});
  // The keys before the update, compared again after the kill and after the reset.
  const std::string keys_before = mbxtool({"keys", path_, "To ID"}).out;
  // A real process, because SIGKILL runs no destructors: the transaction is neither ended nor
  // rolled back by its owner.
  platform::ChildProcess writer([&](platform::ChildProcess& self) {
    platform::RecordDatabase db;
    db.open_database_shared(dba, path_, platform::access_mode::readwrite,
                            platform::deny_mode::denynone);
    db.begin_transaction(dba, platform::access_mode::readwrite);
    platform::index_id to_id = db.open_index(dba, kToIdIndex);
    // The signal comes after 10001 records of over 300 bytes each, about 3 MB. The kill may land
    // in the remaining 1999 or in the wait below; the transaction is open either way.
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
  // A death by signal is reported as 128 plus its number, here 137.
  EXPECT_EQ(writer.wait(), 128 + SIGKILL);
  EXPECT_TRUE(std::filesystem::exists(path_ + "-journal"));

  EXPECT_THAT(mbxtool({"info", path_}).out, StartsWith("update mark: set\n"));
  EXPECT_FALSE(opens_alone(path_));
  ProgramResult check = mbxtool({"check", path_});
  EXPECT_EQ(check.status, 0) << check.out;
  // None of the "new..." keys shows, so the unfinished update was undone although the mark stayed.
  EXPECT_EQ(mbxtool({"keys", path_, "To ID"}).out, keys_before);

  ProgramResult r = boxclear();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("\n MailBox Reset.\n"));
  EXPECT_THAT(r.out, HasSubstr("BOXCLEAR - resets a mailbox"));  // its help, from beside it
  EXPECT_TRUE(opens_alone(path_));
  EXPECT_THAT(mbxtool({"info", path_}).out, StartsWith("update mark: clear\n"));
  // The reset clears the mark and keeps the keys.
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
    // Without this the SQL of the second case would run on the noise left by the first. In the
    // first pass there is no file, which remove accepts.
    std::filesystem::remove(path_);
    c.make();
    ProgramResult r = boxclear();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "   Press any key   \n\nError in Mailbox!\n\nProgram terminated with fail\n");
  }
}

TEST_F(BoxclearProcessesTest, WithoutAMailboxTheDirectoryIsNamed) {
  ProgramResult r = boxclear();
  EXPECT_EQ(r.status, 1);
  const std::string& dir = dir_.path();
  // Only the last ten characters of the path are looked for. A path shorter than ten would wrap
  // the unsigned subtraction and make substr throw.
  EXPECT_THAT(r.out, HasSubstr(dir.substr(dir.size() - 10)));
  EXPECT_THAT(r.out, HasSubstr(" mailbox not found!\n\nProgram terminated with fail\n"));
}

}  // namespace
}  // namespace mailbox
