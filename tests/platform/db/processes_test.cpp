// Stations in separate processes: locks held and given up across
// processes, a station killed in the middle of an update, a disk that
// fills up for real.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/error_codes.h"
#include "platform/db/record_database.h"
#include "platform/testing/stand_in_storage_env.h"
#include "tests/platform/db/child_process.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using test_support::TempDir;

constexpr database_id dba = database_id::dba;

// Adds `count` mailitem records, each with its "To ID" key, in one update.
void add_update(RecordDatabase& db, int first, int count, bool end = true) {
  db.begin_transaction(dba, access_mode::readwrite);
  index_id to = db.open_index(dba, "To ID");
  for (int i = first; i < first + count; ++i) {
    std::string id = "u" + std::to_string(i);
    record_ref r = db.add_record(
        dba, "mailitem",
        "mailitem(\"" + id + "\",\"" + std::string(200, 'x') + "\",\"b\",\"c\",\"d\",\"e\")");
    db.add_key(dba, to, id, r);
  }
  db.close_index(dba, to);
  if (end) db.end_transaction(dba);
}

struct Contents {
  bool mark = false;
  int64_t records = 0;
  int64_t keys = 0;
  std::vector<std::string> problems;
};

// What the file holds, read through a repair open (which accepts a mark and
// leaves the file as it found it when it changes nothing but the mark).
Contents contents(const std::string& path) {
  Contents c;
  c.mark = marked(path);
  RecordDatabase db;
  db.open_database_repair(dba, path, place::in_file);
  for (auto& [chain, count] : db.record_counts(dba)) c.records += count;
  c.keys = db.count_keys(dba, db.open_index(dba, "To ID"));
  c.problems = db.check_database(dba);
  db.abandon_database(dba);
  return c;
}

class ProcessesTest : public ::testing::Test {
 protected:
  ProcessesTest() { make_database(path_, {"a"}); }

  TempDir dir_;
  std::string path_ = dir_ / "mail.mbx";
};

TEST_F(ProcessesTest, AReaderWaitsForAnUpdateInAnotherProcess) {
  ChildProcess writer([&](ChildProcess& self) {
    RecordDatabase db;
    db.open_database_shared(dba, path_, access_mode::readwrite, deny_mode::denynone);
    add_update(db, 0, 5, false);
    self.signal_ready();
    self.wait_for_go();
    std::this_thread::sleep_for(milliseconds(100));  // while the reader waits
    db.end_transaction(dba);
    db.close_database(dba);
    return 0;
  });
  ASSERT_TRUE(writer.wait_ready());

  StandInStorageEnv env;
  env.set_lock_retry({milliseconds(10), milliseconds(100)});
  RecordDatabase reader(&env);
  reader.open_database_shared(dba, path_, access_mode::read, deny_mode::denynone);
  EXPECT_EQ(raised([&] { reader.begin_transaction(dba, access_mode::read); }), kDbLockNotObtained);
  env.set_lock_retry({milliseconds(10), milliseconds(5000)});
  writer.go();
  reader.begin_transaction(dba, access_mode::read);
  index_id to = reader.open_index(dba, "To ID");
  EXPECT_EQ(reader.count_keys(dba, to), 6);  // the whole update, once it is done
  reader.end_transaction(dba);
  reader.close_database(dba);
  EXPECT_EQ(writer.wait(), 0);
}

TEST_F(ProcessesTest, KilledInTheMiddleOfAnUpdateLeavesTheMarkAndWholeRecords) {
  ChildProcess writer([&](ChildProcess& self) {
    RecordDatabase db;
    db.open_database_shared(dba, path_, access_mode::readwrite, deny_mode::denynone);
    for (int round = 0; round < 3; ++round) add_update(db, round * 20, 20);
    add_update(db, 60, 12000, false);  // more than the cache holds: it spills into the file
    self.signal_ready();
    pause();
    return 0;
  });
  ASSERT_TRUE(writer.wait_ready());
  writer.kill_now();
  EXPECT_EQ(writer.wait(), 128 + SIGKILL);
  EXPECT_TRUE(std::filesystem::exists(path_ + "-journal"));  // the change to roll back

  RecordDatabase db;
  EXPECT_EQ(raised([&] { db.open_database(dba, path_, place::in_file); }), kDbUpdateMarkSet);
  Contents c = contents(path_);
  EXPECT_TRUE(c.mark);
  EXPECT_EQ(c.records, 61);
  EXPECT_EQ(c.keys, 61);
  EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  // The repair: open accepting the mark, close.
  db.open_database_repair(dba, path_, place::in_file);
  db.close_database(dba);
  db.open_database(dba, path_, place::in_file);  // the lock died with the writer
  db.close_database(dba);
}

// A station that crashed while using one spelling of the mailbox's name
// leaves a journal that the next station must find, however it spells it.
TEST_F(ProcessesTest, ACrashUnderOneSpellingRollsBackUnderAnother) {
  std::filesystem::create_directory(dir_ / "sub");
  std::filesystem::create_directory_symlink(dir_.path(), dir_ / "link");
  const std::pair<std::string, std::string> cases[] = {
      {path_, "/.." + path_},
      {"/../" + path_, dir_ / "sub/../mail.mbx"},
      {dir_ / "./mail.mbx", dir_ / "link/mail.mbx"},
      {dir_ / "link/mail.mbx", path_},
  };
  for (const auto& [crashed, opened] : cases) {
    SCOPED_TRACE(crashed + " then " + opened);
    std::filesystem::remove(path_);
    make_database(path_, {"a"});
    ChildProcess writer([&](ChildProcess& self) {
      RecordDatabase db;
      db.open_database_shared(dba, crashed, access_mode::readwrite, deny_mode::denynone);
      add_update(db, 1, 20);
      add_update(db, 100, 12000, false);  // spills into the file
      self.signal_ready();
      pause();
      return 0;
    });
    ASSERT_TRUE(writer.wait_ready());
    writer.kill_now();
    writer.wait();
    RecordDatabase db;
    db.open_database_shared(dba, opened, access_mode::read, deny_mode::denynone);
    db.begin_transaction(dba, access_mode::read);
    EXPECT_EQ(db.count_keys(dba, db.open_index(dba, "To ID")), 21);
    EXPECT_TRUE(db.check_database(dba).empty());
    db.end_transaction(dba);
    db.close_database(dba);
    EXPECT_FALSE(std::filesystem::exists(path_ + "-journal"));
  }
}

TEST_F(ProcessesTest, KillsAtAnyMomentLeaveOnlyWholeUpdates) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    ChildProcess writer([&](ChildProcess& self) -> int {
      RecordDatabase db;
      db.open_database_shared(dba, path_, access_mode::readwrite, deny_mode::denynone);
      for (int i = 0;; ++i) {
        add_update(db, 1000 * round + 10 * i, 10);
        if (i == 0) self.signal_ready();
      }
    });
    ASSERT_TRUE(writer.wait_ready());
    std::this_thread::sleep_for(milliseconds(3 + 7 * round));
    writer.kill_now();
    writer.wait();
    Contents c = contents(path_);
    EXPECT_TRUE(c.problems.empty()) << c.problems.front();
    EXPECT_EQ((c.records - 1) % 10, 0) << c.records;
    EXPECT_EQ(c.keys, c.records);
  }
}

TEST_F(ProcessesTest, ARealFullDiskRaises1112AndKeepsWhatIsStored) {
  const auto size = static_cast<rlim_t>(std::filesystem::file_size(path_));
  ChildProcess writer([&](ChildProcess&) {
    // No file of this process may grow past the database's present size.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {size, size};
    setrlimit(RLIMIT_FSIZE, &limit);
    RecordDatabase db;
    db.open_database_shared(dba, path_, access_mode::readwrite, deny_mode::denynone);
    for (int i = 0; i < 1000; ++i) {
      std::optional<int> code = raised([&] { add_update(db, 10 * i, 10); });
      if (code) return *code == kDbDiskFull ? 0 : 1;
    }
    return 2;
  });
  EXPECT_EQ(writer.wait(), 0);
  Contents c = contents(path_);
  EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  EXPECT_EQ((c.records - 1) % 10, 0) << c.records;
  EXPECT_EQ(c.keys, c.records);
}

}  // namespace
}  // namespace platform
