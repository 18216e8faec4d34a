// Stations sharing one database file within one process: each
// RecordDatabase locks as a station of its own.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/db/file/lan_lock.h"
#include "platform/db/record_database.h"
#include "platform/db/server/server_locks.h"
#include "platform/testing/stand_in_storage_env.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using test_support::TempDir;
using test_support::TestDatabase;
using ::testing::ElementsAre;

constexpr database_id dba = database_id::dba;

class StationsTest : public ::testing::Test {
 protected:
  StationsTest() {
    env_.set_lock_retry({milliseconds(10), milliseconds(150)});
    make_database(path_, {"a"});
  }

  void open_shared(RecordDatabase& db, access_mode access = access_mode::readwrite,
                   deny_mode deny = deny_mode::denynone) {
    db.open_database_shared(dba, path_, access, deny);
  }

  // The code a transaction of `db` ends with (nullopt: begun and ended).
  std::optional<int> try_transaction(RecordDatabase& db, access_mode mode) {
    return raised([&] {
      db.begin_transaction(dba, mode);
      db.end_transaction(dba);
    });
  }

  TempDir dir_;
  std::string path_ = dir_ / "mail.mbx";
  StandInStorageEnv env_;
  RecordDatabase one_{&env_};
  RecordDatabase two_{&env_};
};

// Stations on a database of either back end: a file, or a server mailbox.
class SharedStationsTest : public ::testing::TestWithParam<Backend> {
 protected:
  SharedStationsTest() {
    if (GetParam() == Backend::server) server_.emplace();
    name_ = server_ ? server_->uri() : dir_ / "mail.mbx";
    env_.set_lock_retry({milliseconds(10), milliseconds(150)});
    make_database(name_, {"a"});
  }

  void open_shared(RecordDatabase& db, access_mode access = access_mode::readwrite,
                   deny_mode deny = deny_mode::denynone) {
    db.open_database_shared(dba, name_, access, deny);
  }

  std::optional<int> try_transaction(RecordDatabase& db, access_mode mode) {
    return raised([&] {
      db.begin_transaction(dba, mode);
      db.end_transaction(dba);
    });
  }

  // A server mailbox's reader reads a snapshot and waits for nobody, and
  // the server holds a station's locks for its transactions only.
  bool server() const { return GetParam() == Backend::server; }
  // What a reader beside a writer gets: the file's `code`, or nothing.
  std::optional<int> reader_beside_writer(int code) const {
    return server() ? std::nullopt : std::optional<int>(code);
  }

  TempDir dir_;
  std::optional<TestDatabase> server_;
  std::string name_;
  StandInStorageEnv env_;
  RecordDatabase one_{&env_};
  RecordDatabase two_{&env_};
};

INSTANTIATE_TEST_SUITE_P(Backends, SharedStationsTest,
                         ::testing::Values(Backend::file, Backend::server), backend_name);

TEST_P(SharedStationsTest, AnUpdateKeepsEveryOtherTransactionOutUntilTheRetryTimeEnds) {
  open_shared(one_);
  open_shared(two_);
  one_.begin_transaction(dba, access_mode::readwrite);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(try_transaction(two_, access_mode::readwrite), kDbLockNotObtained);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(150));
  EXPECT_EQ(try_transaction(two_, access_mode::read), reader_beside_writer(kDbLockNotObtained));
  EXPECT_EQ(raised([&] { RecordDatabase(&env_).open_database(dba, name_, place::in_file); }),
            kDbLockNotObtained);
  one_.end_transaction(dba);
  EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);
}

TEST_P(SharedStationsTest, ReadersShareAndKeepAnUpdateOut) {
  open_shared(one_);
  open_shared(two_);
  one_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(try_transaction(two_, access_mode::read), std::nullopt);
  EXPECT_EQ(try_transaction(two_, access_mode::readwrite),
            reader_beside_writer(kDbLockNotObtained));
  one_.end_transaction(dba);
  EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);
}

TEST_P(SharedStationsTest, AWaitingStationGetsTheLockWhenItIsFreed) {
  env_.set_lock_retry({milliseconds(10), milliseconds(5000)});
  open_shared(one_);
  open_shared(two_);
  one_.begin_transaction(dba, access_mode::readwrite);
  one_.add_key(dba, one_.open_index(dba, "To ID"), "b", 1);
  std::thread finisher([&] {
    std::this_thread::sleep_for(milliseconds(100));
    one_.end_transaction(dba);
  });
  // Waits for the update, then sees it: a file's reader, a server's writer.
  two_.begin_transaction(dba, server() ? access_mode::readwrite : access_mode::read);
  index_id to = two_.open_index(dba, "To ID");
  EXPECT_TRUE(two_.find_key(dba, to, "b"));
  two_.end_transaction(dba);
  finisher.join();
}

// Readers that keep coming must not starve a writer: once it waits, new
// readers wait behind it, and it gets the lock when the readers inside end.
// A reader that comes after a waiting writer waits behind it, for the
// reader's wait at most (a twentieth of the limit, 250 ms of 5 s): here the
// reader inside ends well within it, so the new reader reads the writer's
// change.
TEST_F(StationsTest, AWaitingWriterHoldsNewReadersBack) {
  env_.set_lock_retry({milliseconds(10), milliseconds(5000)});
  RecordDatabase three(&env_);
  open_shared(one_);
  open_shared(two_);
  open_shared(three);
  one_.begin_transaction(dba, access_mode::read);
  std::thread writer([&] {
    two_.begin_transaction(dba, access_mode::readwrite);
    two_.add_key(dba, two_.open_index(dba, "To ID"), "w", 1);
    two_.end_transaction(dba);
  });
  while (!writer_announced(path_)) std::this_thread::sleep_for(milliseconds(1));
  bool found = false;
  std::thread reader([&] {
    three.begin_transaction(dba, access_mode::read);
    found = three.find_key(dba, three.open_index(dba, "To ID"), "w");
    three.end_transaction(dba);
  });
  std::this_thread::sleep_for(milliseconds(20));
  one_.end_transaction(dba);
  writer.join();
  reader.join();
  EXPECT_FALSE(writer_announced(path_));
  EXPECT_TRUE(found);
}

// Past the reader's wait, a reader joins the readers inside even while a
// writer is announced: a station hung inside a read keeps out the writers
// only. The writer still gets in once the readers are gone.
TEST_F(StationsTest, AReaderWaitsBehindAnAnnouncedWriterForABoundedTime) {
  env_.set_lock_retry({milliseconds(10), milliseconds(5000)});
  EXPECT_EQ(reader_intent_wait(env_.lock_retry()), milliseconds(250));
  RecordDatabase three(&env_);
  open_shared(one_);
  open_shared(two_);
  open_shared(three);
  one_.begin_transaction(dba, access_mode::read);
  std::thread writer([&] {
    two_.begin_transaction(dba, access_mode::readwrite);
    two_.add_key(dba, two_.open_index(dba, "To ID"), "w", 1);
    two_.end_transaction(dba);
  });
  while (!writer_announced(path_)) std::this_thread::sleep_for(milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  three.begin_transaction(dba, access_mode::read);  // beside one_, the writer still waiting
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(240));
  EXPECT_LT(waited, milliseconds(4000));  // far from the limit the old rule waited to
  EXPECT_TRUE(writer_announced(path_));
  EXPECT_FALSE(three.find_key(dba, three.open_index(dba, "To ID"), "w"));
  three.end_transaction(dba);
  one_.end_transaction(dba);
  writer.join();
  three.begin_transaction(dba, access_mode::read);
  EXPECT_TRUE(three.find_key(dba, three.open_index(dba, "To ID"), "w"));
  three.end_transaction(dba);
}

TEST_F(StationsTest, AWriterThatGivesUpLetsReadersInAgain) {
  open_shared(one_);
  open_shared(two_);
  one_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(try_transaction(two_, access_mode::readwrite), kDbLockNotObtained);
  EXPECT_FALSE(writer_announced(path_));
  EXPECT_EQ(try_transaction(two_, access_mode::read), std::nullopt);
  one_.end_transaction(dba);
}

TEST_P(SharedStationsTest, AnExclusiveOpenHoldsTheLockUntilClosed) {
  if (server()) {
    // On a server, for each of its transactions.
    one_.open_database(dba, name_, place::in_file);
    open_shared(two_);
    EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);
    one_.begin_transaction(dba, access_mode::read);
    EXPECT_EQ(try_transaction(two_, access_mode::readwrite), kDbLockNotObtained);
    EXPECT_EQ(try_transaction(two_, access_mode::read), kDbLockNotObtained);
    one_.end_transaction(dba);
    EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);
    one_.close_database(dba);
    return;
  }
  one_.open_database(dba, name_, place::in_file);
  open_shared(two_);  // opening takes nothing from the holder
  EXPECT_EQ(try_transaction(two_, access_mode::read), kDbLockNotObtained);
  EXPECT_EQ(try_transaction(one_, access_mode::readwrite), std::nullopt);
  one_.close_database(dba);
  EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);
  two_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(raised([&] { one_.open_database(dba, name_, place::in_file); }), kDbLockNotObtained);
  two_.end_transaction(dba);
}

TEST_P(SharedStationsTest, DenyModesKeepTheOthersOutWhileOpen) {
  struct Case {
    deny_mode deny;
    std::optional<int> others_read;
    std::optional<int> others_update;
  };
  const Case cases[] = {
      {deny_mode::denynone, std::nullopt, std::nullopt},
      {deny_mode::denywrite, std::nullopt, kDbLockNotObtained},
      {deny_mode::denyall, kDbLockNotObtained, kDbLockNotObtained},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.deny));
    open_shared(one_, access_mode::readwrite, c.deny);
    open_shared(two_);
    if (!server()) {
      EXPECT_EQ(try_transaction(two_, access_mode::read), c.others_read);
      EXPECT_EQ(try_transaction(two_, access_mode::readwrite), c.others_update);
    }
    // The denying station itself works as usual, and keeps its deny mode.
    EXPECT_EQ(try_transaction(one_, access_mode::readwrite), std::nullopt);
    if (server()) {
      // Held for each of the denying station's transactions, and only then.
      EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);
      one_.begin_transaction(dba, access_mode::read);
    }
    EXPECT_EQ(try_transaction(two_, access_mode::read), c.others_read);
    EXPECT_EQ(try_transaction(two_, access_mode::readwrite), c.others_update);
    if (server()) one_.end_transaction(dba);
    one_.close_database(dba);
    EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);
    two_.close_database(dba);
  }
}

// On a server mailbox readers read their snapshot: a writer never waits
// for them, nor they for it, and none sees a change before its commit.
TEST(ServerStationsTest, ReadersAndAWriterNeverWaitForEachOther) {
  TestDatabase server;
  const std::string uri = server.uri();
  make_database(uri, {"a"});
  StandInStorageEnv env;
  env.set_lock_retry({milliseconds(10), milliseconds(150)});  // a wait would end in 1332
  RecordDatabase reader_a(&env), writer(&env), reader_b(&env);
  for (RecordDatabase* db : {&reader_a, &writer, &reader_b}) {
    db->open_database_shared(dba, uri, access_mode::readwrite, deny_mode::denynone);
  }
  auto sees_w = [](RecordDatabase& db) {
    return db.find_key(dba, db.open_index(dba, "To ID"), "w");
  };
  reader_a.begin_transaction(dba, access_mode::read);
  EXPECT_FALSE(sees_w(reader_a));
  writer.begin_transaction(dba, access_mode::readwrite);
  writer.add_key(dba, writer.open_index(dba, "To ID"), "w", 1);
  reader_b.begin_transaction(dba, access_mode::read);
  EXPECT_FALSE(sees_w(reader_b));
  writer.end_transaction(dba);
  EXPECT_FALSE(sees_w(reader_a));
  EXPECT_FALSE(sees_w(reader_b));
  reader_a.end_transaction(dba);
  reader_b.end_transaction(dba);
  reader_a.begin_transaction(dba, access_mode::read);
  EXPECT_TRUE(sees_w(reader_a));
  reader_a.end_transaction(dba);
}

// A writer that has to wait on a server mailbox for readers whose deny mode
// keeps writers out announces itself: such a reader that comes after it
// waits for the writer's commit instead of joining the reader already
// inside, which would keep the writer out.
TEST(ServerStationsTest, AWaitingWriterHoldsNewReadersBack) {
  TestDatabase server;
  const std::string uri = server.uri();
  make_database(uri, {"a"});
  StandInStorageEnv env;
  env.set_lock_retry({milliseconds(10), milliseconds(5000)});
  RecordDatabase reader_a(&env), writer(&env), reader_b(&env);
  writer.open_database_shared(dba, uri, access_mode::readwrite, deny_mode::denynone);
  for (RecordDatabase* db : {&reader_a, &reader_b}) {
    db->open_database_shared(dba, uri, access_mode::read, deny_mode::denywrite);
  }
  std::mutex mutex;
  std::vector<std::string> order;
  auto note = [&](const char* what) {
    std::lock_guard<std::mutex> guard(mutex);
    order.push_back(what);
  };

  reader_a.begin_transaction(dba, access_mode::read);
  std::thread w([&] {
    writer.begin_transaction(dba, access_mode::readwrite);
    note("writer in");
    writer.end_transaction(dba);
  });
  const AdvisoryKey intent = writer_intent_key("mailbox");
  const std::string announced =
      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"
      " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"
      " AND granted AND mode = 'ExclusiveLock' AND classid = " +
      std::to_string(intent.first) +
      " AND objid = " + std::to_string(static_cast<uint32_t>(intent.second));
  for (int i = 0; i < 500 && server.query(announced) != "1"; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  // EXPECT, not ASSERT: the threads must be joined whatever happens.
  EXPECT_EQ(server.query(announced), "1");
  std::thread b([&] {
    reader_b.begin_transaction(dba, access_mode::read);
    note("reader B in");
    reader_b.end_transaction(dba);
  });
  std::this_thread::sleep_for(milliseconds(200));
  note("reader A out");
  reader_a.end_transaction(dba);
  w.join();
  b.join();
  EXPECT_THAT(order, ElementsAre("reader A out", "writer in", "reader B in"));
}

// Closing any descriptor of a file drops every POSIX lock the process holds
// on it. A station closing its database must not take SQLite's locks away
// from another station of the same process.
TEST_F(StationsTest, ClosingOneStationKeepsTheOthersSqliteLocks) {
  open_shared(one_);
  one_.begin_transaction(dba, access_mode::readwrite);  // holds SQLite's reserved byte
  open_shared(two_);
  two_.close_database(dba);
  RecordDatabase(&env_).open_database_shared(dba, path_, access_mode::read, deny_mode::denynone);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = open(path_.c_str(), O_RDWR);
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000001;  // SQLite's reserved byte
    probe.l_len = 1;
    bool held = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    _exit(held ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SQLite's lock was dropped";
  one_.end_transaction(dba);
}

class NoLockingTest : public StationsTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoLockingTest, SharedTransactionsRaise7001AndAnExclusiveOpenWorksWithout) {
  env_.fail_locks_with(GetParam());
  open_shared(one_);
  EXPECT_EQ(try_transaction(one_, access_mode::read), kDbNoLocking);
  EXPECT_EQ(try_transaction(one_, access_mode::readwrite), kDbNoLocking);
  one_.close_database(dba);
  EXPECT_EQ(raised([&] { open_shared(one_, access_mode::read, deny_mode::denywrite); }),
            kDbNoLocking);

  one_.open_database(dba, path_, place::in_file);
  index_id to = one_.open_index(dba, "To ID");
  one_.add_key(dba, to, "b", 1);
  EXPECT_TRUE(marked(path_));
  EXPECT_EQ(try_transaction(one_, access_mode::readwrite), std::nullopt);
  one_.close_database(dba);
  EXPECT_FALSE(marked(path_));
  EXPECT_THAT(keys_of(path_, "To ID"), ElementsAre("a", "b"));
}

INSTANTIATE_TEST_SUITE_P(Errnos, NoLockingTest,
                         ::testing::Values(EINVAL, ENOLCK, EOPNOTSUPP, ENOSYS));

TEST_F(StationsTest, OtherLockFailuresAreNotMistakenForMissingLocking) {
  const std::pair<int, int> cases[] = {{EIO, kDbIoError}, {EBADF, 7006}, {ENOSPC, kDbDiskFull}};
  for (auto [err, code] : cases) {
    env_.fail_locks_with(err);
    open_shared(one_);
    EXPECT_EQ(try_transaction(one_, access_mode::read), code);
    one_.close_database(dba);
    EXPECT_EQ(raised([&] { one_.open_database(dba, path_, place::in_file); }), code);
  }
}

TEST_F(StationsTest, FullDiskRefusesAnUpdateAndKeepsWhatIsStored) {
  open_shared(one_);
  env_.set_disk_full(true);
  EXPECT_EQ(try_transaction(one_, access_mode::readwrite), kDbDiskFull);
  EXPECT_EQ(try_transaction(one_, access_mode::read), std::nullopt);  // reading writes nothing
  env_.set_disk_full(false);
  EXPECT_FALSE(marked(path_));
  open_shared(two_);
  EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);  // lock let go

  // Full while the change is committed: none of it is stored, and the mark
  // that could not be cleared tells of it.
  one_.begin_transaction(dba, access_mode::readwrite);
  index_id to = one_.open_index(dba, "To ID");
  one_.add_key(dba, to, "b", one_.add_record(dba, "mailitem", "mailitem(\"b\")"));
  env_.set_disk_full(true);
  EXPECT_EQ(raised([&] { one_.end_transaction(dba); }), kDbDiskFull);
  env_.set_disk_full(false);
  EXPECT_TRUE(marked(path_));
  EXPECT_EQ(try_transaction(two_, access_mode::readwrite), std::nullopt);
  EXPECT_THAT(keys_of(path_, "To ID"), ElementsAre("a"));
  one_.close_database(dba);
  two_.close_database(dba);
  RecordDatabase check;
  check.open_database_repair(dba, path_, place::in_file);
  EXPECT_TRUE(check.check_database(dba).empty());
  check.close_database(dba);
}

TEST_F(StationsTest, FullDiskWithoutSharing) {
  one_.open_database(dba, path_, place::in_file);
  env_.set_disk_full(true);
  EXPECT_EQ(raised([&] { one_.add_record(dba, "mailitem", "mailitem(\"b\")"); }), kDbDiskFull);
  env_.set_disk_full(false);
  one_.add_record(dba, "mailitem", "mailitem(\"b\")");
  env_.set_disk_full(true);
  // Closing cannot clear the mark; the database is closed all the same.
  EXPECT_EQ(raised([&] { one_.close_database(dba); }), kDbDiskFull);
  env_.set_disk_full(false);
  EXPECT_EQ(raised([&] { one_.begin_transaction(dba, access_mode::read); }), kDbSelectorNotOpen);
  EXPECT_EQ(raised([&] { one_.open_database(dba, path_, place::in_file); }), kDbUpdateMarkSet);
  one_.open_database_repair(dba, path_, place::in_file);
  EXPECT_EQ(one_.record_counts(dba),
            (std::vector<std::pair<std::string, int64_t>>{{"mailitem", 2}}));
  one_.close_database(dba);
  EXPECT_FALSE(marked(path_));
}

}  // namespace
}  // namespace platform
