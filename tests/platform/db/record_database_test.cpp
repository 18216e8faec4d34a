#include "platform/db/record_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/db/server/server_locks.h"
#include "platform/db/server/server_wait.h"
#include "platform/db/store.h"
#include "tests/platform/db/child_process.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace platform {
namespace {

using test_support::shared_server_dir;
using test_support::TempDir;
using test_support::TestDatabase;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// One selector serves the whole file, so a case must close it before opening something else. The
// helpers use the same selector at the same time without a clash because theirs belongs to another
// RecordDatabase object.
constexpr database_id dba = database_id::dba;

// Binary mode keeps the bytes as they are, so equal strings mean an unchanged file. A file that
// cannot be opened reads as an empty string.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cases every back end must pass: `name_` is a file in a fresh folder
// or a mailbox in a fresh database of the test server.
class RecordDatabaseTest : public ::testing::TestWithParam<Backend> {
 protected:
  // The test database is made only for the server runs; file runs leave `server_` empty. Either
  // way `name_` is all a case needs, since the same calls take a path or a URI.
  RecordDatabaseTest() {
    if (GetParam() == Backend::server) server_.emplace();
    name_ = server_ ? server_->uri() : dir_ / "mail.mbx";
  }

  // Walks the index with its own position, so the position the caller had is lost; search again
  // afterwards before using current_key(). The dereference is sound because first_key() and
  // next_key() gave true just before.
  std::vector<std::string> all_keys(index_id index) {
    std::vector<std::string> keys;
    for (bool at = db_.first_key(dba, index); at; at = db_.next_key(dba, index)) {
      keys.push_back(db_.current_key(dba, index)->key);
    }
    return keys;
  }

  // Order matters in these members: they are destroyed from the last to the first, so `db_` lets
  // go of the database before the server database and the folder it lives in are removed.
  TempDir dir_;
  std::optional<TestDatabase> server_;
  std::string name_;
  RecordDatabase db_;
};

// backend_name gives the suffix of each run, as in
// Backends/RecordDatabaseTest.IndexSelectors/File, which can be used as a test filter.
INSTANTIATE_TEST_SUITE_P(Backends, RecordDatabaseTest,
                         ::testing::Values(Backend::file, Backend::server), backend_name);

// Cases of database files alone.
class RecordDatabaseFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // Built from `dir_`, which therefore has to be declared above it.
  std::string path_ = dir_ / "mail.mbx";
  RecordDatabase db_;
};

TEST_P(RecordDatabaseTest, RecordsIndexesAndKeysOutliveClosing) {
  db_.create_database(dba, name_, place::in_file);
  db_.create_index(dba, "User ID");
  db_.create_index(dba, "To ID");
  index_id to = db_.open_index(dba, "To ID");
  record_ref m1 = db_.add_record(dba, "mailitem", "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")");
  record_ref m2 = db_.add_record(dba, "mailitem", "mailitem(\"m2\",\"a\",\"b\",\"c\",\"d\",\"e\")");
  record_ref u =
      db_.add_record(dba, "mailuser", "mailuser(\"u\",\"\",\"\",\"\",\"\",\"\",\"\",1,\"\")");
  // Keys go in out of order, and R897 gets m2 before m1. The checks below expect B100, R897 with
  // m1, R897 with m2: equal keys are ordered by their record, not by when they were added.
  db_.add_key(dba, to, "R897", m2);
  db_.add_key(dba, to, "B100", m1);
  db_.add_key(dba, to, "R897", m1);
  db_.add_key(dba, to, "R897", m1);  // again: no second key
  db_.close_database(dba);

  db_.open_database(dba, name_, place::in_file);
  // Names come back in the order of creation; sorted by name, "To ID" would be first.
  EXPECT_THAT(db_.index_names(dba), ElementsAre("User ID", "To ID"));
  EXPECT_THAT(db_.record_counts(dba), ElementsAre(Pair("mailitem", 2), Pair("mailuser", 1)));
  // The old selector ended with close_database(), so the index is opened again.
  to = db_.open_index(dba, "To ID");
  // Four add_key() calls less the repeated pair of R897 and m1.
  EXPECT_EQ(db_.count_keys(dba, to), 3);
  EXPECT_THAT(all_keys(to), ElementsAre("B100", "R897", "R897"));
  ASSERT_TRUE(db_.find_key(dba, to, "R897"));
  EXPECT_EQ(db_.current_key(dba, to), (KeyEntry{"R897", m1}));  // the first of equal keys
  ASSERT_TRUE(db_.next_key(dba, to));
  EXPECT_EQ(db_.current_key(dba, to), (KeyEntry{"R897", m2}));
  EXPECT_FALSE(db_.next_key(dba, to));
  EXPECT_EQ(db_.get_record(dba, u), "mailuser(\"u\",\"\",\"\",\"\",\"\",\"\",\"\",1,\"\")");
  // A missing record is an empty result and not an error, so callers have to test for it.
  EXPECT_EQ(db_.get_record(dba, 999), std::nullopt);
  EXPECT_THAT(db_.check_database(dba), IsEmpty());
  db_.close_database(dba);
}

TEST_P(RecordDatabaseTest, EmptyIndexAndAbsentKeyFailWithoutRaising) {
  make_database(name_, {"B100"});
  db_.open_database(dba, name_, place::in_file);
  db_.create_index(dba, "Surname");
  index_id surname = db_.open_index(dba, "Surname");
  // With no keys there is no first position, and stepping on from no position also gives false.
  EXPECT_FALSE(db_.first_key(dba, surname));
  EXPECT_FALSE(db_.next_key(dba, surname));
  index_id to = db_.open_index(dba, "To ID");
  // Gives the index a position first, so that the empty current_key() after the searches shows
  // that they dropped it.
  ASSERT_TRUE(db_.first_key(dba, to));
  EXPECT_FALSE(db_.find_key(dba, to, "B10"));   // a prefix is no match
  EXPECT_FALSE(db_.find_key(dba, to, "b100"));  // nor another letter case
  EXPECT_FALSE(db_.find_key(dba, to, ""));
  EXPECT_EQ(db_.current_key(dba, to), std::nullopt);  // a failed search leaves no position
  EXPECT_FALSE(db_.next_key(dba, to));
  db_.close_database(dba);
}

// A read begun with its plan answers the plan's calls as any read answers
// them, and refuses every other read; the next read may read anything.
TEST_P(RecordDatabaseTest, APlannedReadAnswersAsAnyReadAndReadsNothingElse) {
  make_database(name_, {"R897", "B100", "R897"});
  db_.open_database_shared(dba, name_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::readwrite);
  db_.create_index(dba, "Empty");
  db_.end_transaction(dba);

  struct Outcome {
    std::optional<int> open_failure;
    std::optional<KeyEntry> first;
    std::optional<KeyEntry> found;
    bool operator==(const Outcome&) const = default;
  };
  auto look_up = [&](const ReadPlan& plan, bool planned) {
    if (planned) {
      db_.begin_read(dba, plan);
    } else {
      db_.begin_transaction(dba, access_mode::read);
    }
    Outcome out;
    index_id index = 0;
    out.open_failure = raised([&] { index = db_.open_index(dba, plan.index); });
    if (!out.open_failure) {
      if (db_.first_key(dba, index)) out.first = db_.current_key(dba, index);
      if (db_.find_key(dba, index, plan.key)) out.found = db_.current_key(dba, index);
      db_.close_index(dba, index);
    }
    db_.end_transaction(dba);
    return out;
  };
  struct Case {
    ReadPlan plan;
    std::optional<int> open_failure;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {ReadPlan::look_up("To ID", "R897"), std::nullopt, "R897"},
      {ReadPlan::look_up("To ID", "B10"), std::nullopt, std::nullopt},
      {ReadPlan::look_up("To ID", ""), std::nullopt, std::nullopt},
      {ReadPlan::look_up("Empty", "R897"), std::nullopt, std::nullopt},
      {ReadPlan::look_up("Missing", "R897"), kDbNoSuchIndex, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan.index + "/" + c.plan.key);
    const Outcome planned = look_up(c.plan, true);
    EXPECT_EQ(planned, look_up(c.plan, false));
    EXPECT_EQ(planned.open_failure, c.open_failure);
    EXPECT_EQ(planned.found ? std::optional(planned.found->key) : std::nullopt, c.found);
  }
  // The first of two equal keys, as find_key finds it anywhere.
  EXPECT_EQ(look_up(ReadPlan::look_up("To ID", "R897"), true).found, (KeyEntry{"R897", 1}));

  db_.begin_read(dba, ReadPlan::look_up("To ID", "R897"));
  const index_id to = db_.open_index(dba, "To ID");
  const std::pair<const char*, std::function<void()>> outside[] = {
      {"another index", [&] { db_.open_index(dba, "Empty"); }},
      {"another key", [&] { db_.find_key(dba, to, "B100"); }},
      {"the next key", [&] { db_.next_key(dba, to); }},
      {"a count", [&] { db_.count_keys(dba, to); }},
      {"keys in a batch", [&] { db_.keys_after(dba, to, std::nullopt, 10); }},
      {"a record", [&] { db_.get_record(dba, 1); }},
      {"records in a batch", [&] { db_.records_after(dba, 0, 10); }},
      {"the index names", [&] { db_.index_names(dba); }},
      {"every key", [&] { db_.each_key(dba, 10, [](std::vector<IndexedKey>&) { return true; }); }},
  };
  for (const auto& [what, read] : outside) {
    SCOPED_TRACE(what);
    EXPECT_EQ(raised(read), kDbTransactionOpen);
  }
  EXPECT_TRUE(db_.find_key(dba, to, "R897"));
  db_.end_transaction(dba);
  db_.begin_read(dba, ReadPlan::nothing());
  EXPECT_EQ(raised([&] { db_.open_index(dba, "To ID"); }), kDbTransactionOpen);
  db_.end_transaction(dba);
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_THAT(db_.index_names(dba), ElementsAre("To ID", "Empty"));
  db_.end_transaction(dba);
  db_.close_database(dba);
}

// Every key of every index comes once, with its index's place among the
// index names, in batches of at most the size asked, inside a transaction
// and outside one; `take` may stop the read, and the transaction goes on.
TEST_P(RecordDatabaseTest, EveryKeyOfEveryIndexComesOnceWithItsIndex) {
  make_database(name_, {"b", "a", "c"});
  db_.open_database(dba, name_, place::in_file);
  db_.create_index(dba, "Second");
  db_.create_index(dba, "Empty");
  const index_id second = db_.open_index(dba, "Second");
  db_.add_key(dba, second, "y", 2);
  db_.add_key(dba, second, "x", 1);
  db_.add_key(dba, second, "x", 3);
  db_.close_database(dba);
  using Found = std::tuple<size_t, std::string, record_ref>;
  const std::vector<Found> expected = {{0, "a", 2}, {0, "b", 1}, {0, "c", 3},
                                       {1, "x", 1}, {1, "x", 3}, {1, "y", 2}};
  auto every_key = [&](int64_t limit, size_t batches) {
    std::vector<Found> found;
    size_t taken = 0;
    db_.each_key(dba, limit, [&](std::vector<IndexedKey>& batch) {
      EXPECT_LE(batch.size(), static_cast<size_t>(limit));
      for (const IndexedKey& k : batch) found.emplace_back(k.index, k.entry.key, k.entry.record);
      return ++taken < batches;
    });
    std::sort(found.begin(), found.end());
    return found;
  };
  for (bool in_transaction : {true, false}) {
    SCOPED_TRACE(in_transaction ? "in a transaction" : "outside one");
    if (in_transaction) {
      db_.open_database_shared(dba, name_, access_mode::read, deny_mode::denynone);
      db_.begin_transaction(dba, access_mode::read);
    } else {
      db_.open_database(dba, name_, place::in_file);
    }
    EXPECT_EQ(every_key(2, 99), expected);
    EXPECT_EQ(every_key(100, 99), expected);
    const size_t first_batch = every_key(4, 1).size();  // and no more
    EXPECT_GE(first_batch, 1u);
    EXPECT_LE(first_batch, 4u);
    EXPECT_EQ(every_key(4, 99), expected);
    if (in_transaction) db_.end_transaction(dba);
    db_.close_database(dba);
  }
}

TEST_P(RecordDatabaseTest, IndexSelectors) {
  make_database(name_, {"a", "b"});
  db_.open_database(dba, name_, place::in_file);
  EXPECT_EQ(raised([&] { db_.open_index(dba, "Mail Items"); }), kDbNoSuchIndex);
  // No index has been opened yet, so any selector would be invalid here.
  EXPECT_EQ(raised([&] { db_.close_index(dba, 99); }), kDbInvalidIndex);
  index_id first = db_.open_index(dba, "To ID");
  index_id second = db_.open_index(dba, "To ID");
  EXPECT_NE(first, second);
  // Each open index keeps a position of its own.
  ASSERT_TRUE(db_.find_key(dba, first, "b"));
  // Moving `second` to "a" must leave `first` on "b", though both are open on the same index.
  ASSERT_TRUE(db_.first_key(dba, second));
  EXPECT_EQ(db_.current_key(dba, first)->key, "b");
  db_.close_index(dba, first);
  EXPECT_EQ(raised([&] { db_.close_index(dba, first); }), kDbInvalidIndex);
  EXPECT_EQ(raised([&] { db_.first_key(dba, first); }), kDbInvalidIndex);
  // Record 1 exists, so the code can only come from the closed selector.
  EXPECT_EQ(raised([&] { db_.add_key(dba, first, "c", 1); }), kDbInvalidIndex);
  EXPECT_EQ(db_.open_index(dba, "To ID"), first);  // a freed selector is used again
  db_.close_database(dba);
  db_.open_database(dba, name_, place::in_file);
  // `second` was still open when the database was closed, so this shows the effect of
  // close_database() and not of close_index().
  EXPECT_EQ(raised([&] { db_.first_key(dba, second); }), kDbInvalidIndex);  // gone with closing
  db_.close_database(dba);
}

TEST_P(RecordDatabaseTest, SelectorRules) {
  // No keys are given, but the index "To ID" is there, so the refusals below are due to the closed
  // selector alone.
  make_database(name_, {});
  EXPECT_EQ(raised([&] { db_.begin_transaction(dba, access_mode::read); }), kDbSelectorNotOpen);
  EXPECT_EQ(raised([&] { db_.open_index(dba, "To ID"); }), kDbSelectorNotOpen);
  // Closing a selector that is not open is allowed, unlike the other calls on it.
  EXPECT_EQ(raised([&] { db_.close_database(dba); }), std::nullopt);
  // The refused places must leave the selector free: the shared open that follows has no close
  // before it.
  for (place where : {place::in_memory, place::in_ems}) {
    EXPECT_EQ(raised([&] { db_.open_database(dba, name_, where); }), kDbPlaceNotSupported);
  }
  db_.open_database_shared(dba, name_, access_mode::read, deny_mode::denynone);
  EXPECT_EQ(raised([&] { db_.open_database(dba, name_, place::in_file); }), kDbSelectorOpen);
  EXPECT_EQ(
      raised([&] { db_.open_database_shared(dba, name_, access_mode::read, deny_mode::denynone); }),
      kDbSelectorOpen);
  // One close is enough, as the two refused opens neither replaced nor added to the first one.
  db_.close_database(dba);
  db_.open_database(dba, name_, place::in_file);  // free again
  db_.close_database(dba);
}

TEST_F(RecordDatabaseFileTest, FilesThatAreNotOurDatabasesAreRefusedUntouched) {
  std::string random(4096, '\0');
  // A fixed formula in place of a random source, so each run sees the same bytes: 13 for i = 0,
  // then 13 + 7919 = 7932, which leaves 151 when divided by 251.
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
  dir_.write("random.mbx", random);
  dir_.write("empty.mbx", "");
  dir_.write("text.mbx", "miscell_vars(1,78,1,\"c:\\\\\",\"R897\",\"\")\r\n");
  // A sound SQLite file with someone else's table: being readable by SQLite is not enough to be
  // accepted.
  raw_sql(dir_ / "other.mbx", "CREATE TABLE t (a); INSERT INTO t VALUES (1);");
  make_database(dir_ / "wal.mbx", {"a"});
  // The journal mode is kept in the file itself, so it outlasts this connection. The content is
  // still a proper database of ours; only the mode makes it refused.
  raw_sql(dir_ / "wal.mbx", "PRAGMA journal_mode = WAL");
  const std::vector<std::string> names = {"random.mbx", "empty.mbx", "text.mbx", "other.mbx",
                                          "wal.mbx"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string file = dir_ / name;
    // Taken before the three attempts and compared after them, as SQLite could otherwise leave
    // traces in a file merely by opening it for writing.
    std::string before = read_bytes(file);
    EXPECT_EQ(raised([&] { db_.open_database(dba, file, place::in_file); }), kDbNotADatabase);
    EXPECT_EQ(raised([&] { db_.open_database_repair(dba, file, place::in_file); }),
              kDbNotADatabase);
    EXPECT_EQ(raised([&] {
                db_.open_database_shared(dba, file, access_mode::readwrite, deny_mode::denynone);
              }),
              kDbNotADatabase);
    EXPECT_EQ(read_bytes(file), before);
    // A failed open must not leave the selector half open; the next name in the loop needs it
    // free.
    EXPECT_EQ(raised([&] { db_.begin_transaction(dba, access_mode::read); }), kDbSelectorNotOpen);
  }
  std::string missing = dir_ / "missing.mbx";
  EXPECT_EQ(raised([&] { db_.open_database(dba, missing, place::in_file); }), kDbFileNotFound);
  EXPECT_EQ(raised([&] {
              db_.open_database_shared(dba, missing, access_mode::read, deny_mode::denynone);
            }),
            kDbFileNotFound);
  // SQLite creates a missing file by default when it opens one, so the absence has to be checked
  // as well as the code.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// Recovery after a crash finds the journal under the name the file was
// opened with; a second name could undo a committed change.
TEST_F(RecordDatabaseFileTest, AFileWithASecondHardLinkIsRefusedUnderEitherName) {
  make_database(path_, {"a"});
  const std::string before = read_bytes(path_);
  std::filesystem::create_hard_link(path_, dir_ / "other.mbx");
  // Both names lead to the same file with two links, so neither may be treated as the proper one.
  for (const std::string& file : {path_, dir_ / "other.mbx"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(raised([&] { db_.open_database(dba, file, place::in_file); }), kDbSeveralNames);
    EXPECT_EQ(raised([&] { db_.open_database_repair(dba, file, place::in_file); }),
              kDbSeveralNames);
    EXPECT_EQ(raised([&] {
                db_.open_database_shared(dba, file, access_mode::read, deny_mode::denynone);
              }),
              kDbSeveralNames);
  }
  EXPECT_EQ(read_bytes(path_), before);
  EXPECT_FALSE(std::filesystem::exists(path_ + "-journal"));
  // With one name left the file is accepted again, which shows that the refusal depended on the
  // link count and left no lasting state.
  std::filesystem::remove(dir_ / "other.mbx");
  EXPECT_THAT(keys_of(path_, "To ID"), ElementsAre("a"));
}

TEST_F(RecordDatabaseFileTest, OurFileWithoutItsTablesIsDamaged) {
  make_database(path_, {"a"});
  raw_sql(path_, "DROP TABLE keys");
  EXPECT_EQ(raised([&] { db_.open_database(dba, path_, place::in_file); }), kDbDamaged);
  // A shared open of a file does not look at the tables; the damage shows with the first
  // transaction. The selector stays open after that failure, hence the close.
  db_.open_database_shared(dba, path_, access_mode::read, deny_mode::denynone);
  EXPECT_EQ(raised([&] { db_.begin_transaction(dba, access_mode::read); }), kDbDamaged);
  db_.close_database(dba);
}

TEST_F(RecordDatabaseFileTest, CreatingOverAnExistingFileKeepsIt) {
  make_database(path_, {"a"});
  std::string before = read_bytes(path_);
  EXPECT_EQ(raised([&] { db_.create_database(dba, path_, place::in_file); }), kDbFileExists);
  EXPECT_EQ(read_bytes(path_), before);
  // With no folder to hold the file the code is "not found", and not "exists".
  EXPECT_EQ(raised([&] { db_.create_database(dba, dir_ / "no/such/dir.mbx", place::in_file); }),
            kDbFileNotFound);
}

// A file keeps the update mark for its changes; a server mailbox, whose
// every update is one transaction of the server, keeps none.
TEST_P(RecordDatabaseTest, ChangeWithoutSharingMarksTheFileUntilClosed) {
  const bool keeps_mark = GetParam() == Backend::file;
  make_database(name_, {"a"});
  db_.open_database(dba, name_, place::in_file);
  EXPECT_FALSE(marked(name_));  // opening alone changes nothing
  db_.add_record(dba, "mailitem", "mailitem(\"x\",\"\",\"\",\"\",\"\",\"\")");
  EXPECT_EQ(marked(name_), keeps_mark);
  db_.begin_transaction(dba, access_mode::readwrite);
  db_.end_transaction(dba);
  EXPECT_EQ(marked(name_), keeps_mark);  // the change outside a transaction is not complete yet
  db_.close_database(dba);
  EXPECT_FALSE(marked(name_));
  db_.open_database(dba, name_, place::in_file);
  db_.close_database(dba);
}

TEST_P(RecordDatabaseTest, AbandonedChangeLeavesTheMarkAndWholeRecords) {
  make_database(name_, {"a"});
  db_.open_database(dba, name_, place::in_file);
  index_id to = db_.open_index(dba, "To ID");
  record_ref r = db_.add_record(dba, "mailitem", "mailitem(\"b\",\"\",\"\",\"\",\"\",\"\")");
  db_.add_key(dba, to, "b", r);
  db_.abandon_database(dba);
  if (GetParam() == Backend::server) {
    // Each change was whole: nothing to refuse, nothing to repair.
    EXPECT_FALSE(marked(name_));
    EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a", "b"));
    // A mark set for a drill (or copied from a file) is refused and repaired
    // as a file's is.
    db_.open_database(dba, name_, place::in_file);
    db_.set_update_mark(dba);
    db_.close_database(dba);
  }

  EXPECT_EQ(raised([&] { db_.open_database(dba, name_, place::in_file); }), kDbUpdateMarkSet);
  db_.open_database_shared(dba, name_, access_mode::read, deny_mode::denynone);  // not refused
  db_.close_database(dba);
  EXPECT_TRUE(marked(name_));  // nor cleared by a station that changed nothing
  db_.open_database_repair(dba, name_, place::in_file);
  EXPECT_THAT(db_.check_database(dba), IsEmpty());
  db_.begin_transaction(dba, access_mode::readwrite);
  db_.end_transaction(dba);
  EXPECT_TRUE(marked(name_));  // the repair completes only with closing
  db_.close_database(dba);
  EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a", "b"));
  db_.open_database(dba, name_, place::in_file);
  db_.close_database(dba);
}

TEST_P(RecordDatabaseTest, UpdateTransactionMarksTheFileWhileItRuns) {
  const bool keeps_mark = GetParam() == Backend::file;
  make_database(name_, {"a"});
  db_.open_database_shared(dba, name_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_FALSE(marked(name_));  // reading marks nothing
  db_.end_transaction(dba);
  db_.begin_transaction(dba, access_mode::readwrite);
  EXPECT_EQ(marked(name_), keeps_mark);
  index_id to = db_.open_index(dba, "To ID");
  db_.add_key(dba, to, "b",
              db_.add_record(dba, "mailitem", "mailitem(\"b\",\"\",\"\",\"\",\"\",\"\")"));
  db_.end_transaction(dba);
  EXPECT_FALSE(marked(name_));
  EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a", "b"));

  // A station gone in the middle: its change is rolled back, and the mark
  // of a file stays.
  db_.begin_transaction(dba, access_mode::readwrite);
  db_.add_key(dba, to, "c",
              db_.add_record(dba, "mailitem", "mailitem(\"c\",\"\",\"\",\"\",\"\",\"\")"));
  db_.abandon_database(dba);
  EXPECT_EQ(marked(name_), keeps_mark);
  EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a", "b"));
  EXPECT_EQ(raised([&] { db_.open_database(dba, name_, place::in_file); }),
            keeps_mark ? std::optional<int>(kDbUpdateMarkSet) : std::nullopt);
}

TEST_P(RecordDatabaseTest, CancellingAnUpdateStoresNothingAndClearsTheMark) {
  make_database(name_, {"a"});
  db_.open_database_shared(dba, name_, access_mode::readwrite, deny_mode::denynone);
  EXPECT_EQ(raised([&] { db_.cancel_transaction(dba); }), kDbNoTransaction);
  db_.begin_transaction(dba, access_mode::readwrite);
  // Points the new key at record 1, which make_database() stored for "a", so no record of its own
  // is needed.
  db_.add_key(dba, db_.open_index(dba, "To ID"), "b", 1);
  // Undoes the change as abandoning does, but in an orderly way, so the mark goes too and the
  // database stays open.
  db_.cancel_transaction(dba);
  EXPECT_FALSE(marked(name_));
  EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a"));
  db_.begin_transaction(dba, access_mode::readwrite);  // the lock was let go
  db_.end_transaction(dba);
  db_.close_database(dba);
}

TEST_P(RecordDatabaseTest, ClosingCompletesAnOpenUpdate) {
  make_database(name_, {"a"});
  db_.open_database_shared(dba, name_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::readwrite);
  db_.add_key(dba, db_.open_index(dba, "To ID"), "b", 1);
  // There is no end_transaction() before this: close_database() completes the update, where
  // abandon_database() would drop it.
  db_.close_database(dba);
  EXPECT_FALSE(marked(name_));
  EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a", "b"));
}

TEST_P(RecordDatabaseTest, TransactionAndChangeRules) {
  make_database(name_, {"a"});
  db_.open_database_shared(dba, name_, access_mode::read, deny_mode::denynone);
  EXPECT_EQ(raised([&] { db_.end_transaction(dba); }), kDbNoTransaction);
  // The right to write is settled at opening. The refused begin leaves no transaction behind, so
  // the read transaction below can start.
  EXPECT_EQ(raised([&] { db_.begin_transaction(dba, access_mode::readwrite); }), kDbReadOnly);
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(raised([&] { db_.begin_transaction(dba, access_mode::read); }), kDbTransactionOpen);
  EXPECT_EQ(raised([&] { db_.add_record(dba, "mailitem", "x"); }), kDbReadOnly);
  db_.end_transaction(dba);
  db_.close_database(dba);

  db_.open_database_shared(dba, name_, access_mode::readwrite, deny_mode::denynone);
  // The same call as before with another code: this station may write, but only inside an update
  // transaction. A read transaction, tried next, does not count as one.
  EXPECT_EQ(raised([&] { db_.add_record(dba, "mailitem", "x"); }), kDbChangeOutsideUpdate);
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(raised([&] { db_.create_index(dba, "Surname"); }), kDbChangeOutsideUpdate);
  db_.end_transaction(dba);
  // Both refusals must leave the transaction usable. On a PostgreSQL server a failed statement
  // makes the rest of its transaction fail, so they must not reach that state; open_index() and
  // end_transaction() below would raise if they did.
  db_.begin_transaction(dba, access_mode::readwrite);
  EXPECT_EQ(raised([&] { db_.create_index(dba, "To ID"); }), kDbIndexExists);
  index_id to = db_.open_index(dba, "To ID");
  EXPECT_EQ(raised([&] { db_.add_key(dba, to, "z", 12345); }), kDbNoSuchRecord);
  db_.end_transaction(dba);
  db_.close_database(dba);
  EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a"));
  EXPECT_FALSE(marked(name_));
}

TEST_P(RecordDatabaseTest, TextsAreStoredAndFoundByteForByte) {
  // Quotes, SQL and code-page-437 letters are data, never statement text.
  const std::vector<std::string> keys = {
      "O'Brien", "x\"); DROP TABLE keys; --", "\x8e\x99\x9a", "a%", "a_", "with\nbreak"};
  // Holds both kinds of quote mark, so quoting the name wrongly in a statement breaks whichever
  // kind is used.
  const std::string index = "Index 'quoted\"";
  db_.create_database(dba, name_, place::in_file);
  db_.create_index(dba, index);
  index_id i = db_.open_index(dba, index);
  for (const std::string& key : keys) {
    // The kind of record carries a quote too, so all the texts that callers pass in are covered:
    // index, kind, key and record.
    db_.add_key(dba, i, key, db_.add_record(dba, "kind'", "rec(\"" + key + "\")"));
  }
  db_.close_database(dba);
  db_.open_database(dba, name_, place::in_file);
  i = db_.open_index(dba, index);
  EXPECT_EQ(db_.count_keys(dba, i), static_cast<int64_t>(keys.size()));
  for (const std::string& key : keys) {
    ASSERT_TRUE(db_.find_key(dba, i, key)) << key;
    EXPECT_EQ(db_.get_record(dba, db_.current_key(dba, i)->record), "rec(\"" + key + "\")");
  }
  EXPECT_FALSE(db_.find_key(dba, i, "a"));  // no pattern matching
  std::vector<std::string> in_byte_order = keys;
  // std::string compares char values as unsigned, which gives byte order: "O'Brien" (0x4F), "a%",
  // "a_", "with...", "x...", then the key starting with 0x8E. A language-aware order would place
  // them differently.
  std::sort(in_byte_order.begin(), in_byte_order.end());
  EXPECT_EQ(all_keys(i), in_byte_order);  // 0x8E after the letters, as bytes compare
  EXPECT_THAT(db_.record_counts(dba), ElementsAre(Pair("kind'", 6)));
  db_.close_database(dba);
}

// Records and keys in bulk keep every rule of add_record and add_key, on
// a database opened alone (each call a change of its own) and inside a
// transaction: bytes as they are, places in order, a key already there or
// given twice stored once, and a record not stored refused with 1324
// without failing the transaction, the keys before it stored.
TEST_P(RecordDatabaseTest, RecordsAndKeysInBulkKeepTheRulesOfOneAtATime) {
  db_.create_database(dba, name_, place::in_file);
  db_.create_index(dba, "To ID");
  index_id to = db_.open_index(dba, "To ID");
  const std::vector<NewRecord> records = {
      {"mailitem", "mailitem(\"a\")"}, {"kind'\t", "rec(\"\\\"\n\x8e\")"}, {"mailitem", ""}};
  const std::vector<record_ref> refs = db_.add_records(dba, records);
  ASSERT_EQ(refs.size(), records.size());
  EXPECT_TRUE(std::is_sorted(refs.begin(), refs.end()));
  for (size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(db_.get_record(dba, refs[i]), records[i].text);
  EXPECT_THAT(db_.add_records(dba, {}), IsEmpty());
  db_.add_keys(dba, to, {{"b", refs[1]}, {"a", refs[0]}});
  db_.add_keys(dba, to, {{"c", refs[2]}, {"a", refs[0]}, {"c", refs[2]}});
  EXPECT_EQ(all_keys(to), (std::vector<std::string>{"a", "b", "c"}));
  db_.close_database(dba);

  db_.open_database_shared(dba, name_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::readwrite);
  to = db_.open_index(dba, "To ID");
  const std::vector<record_ref> more = db_.add_records(dba, {{"mailuser", "u"}});
  ASSERT_EQ(more.size(), 1u);
  EXPECT_GT(more[0], refs.back());
  db_.add_keys(dba, to, {{"d", more[0]}, {"b", refs[1]}});
  EXPECT_EQ(raised([&] {
              db_.add_keys(dba, to, {{"e", more[0]}, {"z", 12345}, {"f", refs[0]}});
            }),
            kDbNoSuchRecord);
  db_.end_transaction(dba);
  db_.close_database(dba);
  EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a", "b", "c", "d", "e"));
  EXPECT_FALSE(marked(name_));
}

// A database given up right after it was created goes as if never made,
// its schema too when creating made that, while one that was there stays.
TEST_P(RecordDatabaseTest, DiscardingADatabaseItCreatedLeavesNothing) {
  for (bool schema_there : {false, true}) {
    SCOPED_TRACE(schema_there ? "schema made beforehand" : "schema made by create");
    if (server_ && schema_there) server_->sql("CREATE SCHEMA mailbox");
    db_.create_database(dba, name_, place::in_file);
    db_.begin_transaction(dba, access_mode::readwrite);
    db_.create_index(dba, "To ID");
    db_.add_records(dba, {{"mailitem", "m"}});
    db_.discard_database(dba);
    EXPECT_EQ(raised([&] { db_.open_database(dba, name_, place::in_file); }), kDbFileNotFound);
    if (server_) {
      EXPECT_EQ(server_->query("SELECT count(*) FROM pg_namespace WHERE nspname = 'mailbox'"),
                schema_there ? "1" : "0");
      EXPECT_EQ(server_->query("SELECT count(*) FROM pg_tables WHERE schemaname = 'mailbox'"), "0");
    } else {
      EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
    }
  }
  make_database(name_, {"a"});
  db_.open_database(dba, name_, place::in_file);
  db_.discard_database(dba);
  EXPECT_THAT(keys_of(name_, "To ID"), ElementsAre("a"));
}

TEST_F(RecordDatabaseFileTest, CheckFindsKeysWithoutRecords) {
  make_database(path_, {"a", "b"});
  raw_sql(path_,
          "DELETE FROM records WHERE id = 2;"
          "INSERT INTO keys (idx, key, record) VALUES (77, 'lost', 1);");
  db_.open_database_shared(dba, path_, access_mode::read, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_THAT(db_.check_database(dba),
              ElementsAre("key \"b\" of index \"To ID\" refers to missing record 2",
                          "key \"lost\" of index \"#77\" belongs to no index"));
  db_.end_transaction(dba);
  db_.close_database(dba);
}

// A change made past the record database, as a flipped byte makes one,
// that leaves texts a reader would take: every read of the record or key
// raises 1329, and check names it.
TEST_F(RecordDatabaseFileTest, EveryReadComparesTheChecksum) {
  struct Case {
    const char* name;
    const char* sql;
    std::function<void(RecordDatabase&, index_id)> read;
    std::vector<std::string> findings;
  } cases[] = {
      {"a record's text",
       "UPDATE records SET record = replace(record, '\"e\"', '\"f\"') WHERE id = 2",
       [](RecordDatabase& db, index_id) { db.get_record(dba, 2); },
       {"record 2 in export order (mailitem) does not match its checksum (error 1329)"}},
      {"a record's chain",
       "UPDATE records SET chain = 'mailuser' WHERE id = 2",
       [](RecordDatabase& db, index_id) { db.records_after(dba, 0, 10); },
       {"record 2 in export order (mailuser) does not match its checksum (error 1329)"}},
      {"a record's place, the records before it gone",
       "DELETE FROM keys WHERE record < 3; DELETE FROM records WHERE id < 3;"
       "UPDATE keys SET record = 1 WHERE record = 3; UPDATE records SET id = 1 WHERE id = 3",
       [](RecordDatabase& db, index_id) { db.next_record(dba, 0); },
       {"record 1 in export order (mailitem) does not match its checksum (error 1329)",
        "key \"c\" of index \"To ID\" (of record 1) does not match its checksum (error 1329)"}},
      {"a key's text",
       "UPDATE keys SET key = 'x' WHERE key = 'b'",
       [](RecordDatabase& db, index_id to) { db.find_key(dba, to, "x"); },
       {"key \"x\" of index \"To ID\" (of record 2) does not match its checksum (error 1329)"}},
      {"the record a key refers to",
       "UPDATE keys SET record = 3 WHERE key = 'b'",
       [](RecordDatabase& db, index_id to) {
         db.first_key(dba, to);
         db.next_key(dba, to);
       },
       {"key \"b\" of index \"To ID\" (of record 3) does not match its checksum (error 1329)"}},
      {"a key, read in a batch",
       "UPDATE keys SET key = 'bb' WHERE key = 'b'",
       [](RecordDatabase& db, index_id to) { db.keys_after(dba, to, std::nullopt, 10); },
       {"key \"bb\" of index \"To ID\" (of record 2) does not match its checksum (error 1329)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    make_database(path_, {"a", "b", "c"});
    raw_sql(path_, c.sql);
    db_.open_database_shared(dba, path_, access_mode::read, deny_mode::denynone);
    db_.begin_transaction(dba, access_mode::read);
    const index_id to = db_.open_index(dba, "To ID");
    EXPECT_EQ(raised([&] { c.read(db_, to); }), kDbChecksumMismatch);
    EXPECT_EQ(db_.check_database(dba), c.findings);
    db_.end_transaction(dba);
    db_.close_database(dba);
  }
  // The same change with its checksum given anew is no damage of the file.
  std::filesystem::remove(path_);
  make_database(path_, {"a", "b", "c"});
  resummed_sql(path_, "UPDATE keys SET key = 'x' WHERE key = 'b'");
  EXPECT_THAT(keys_of(path_, "To ID"), ElementsAre("a", "c", "x"));
}

// The columns of a table, as SQLite lists them.
std::vector<std::string> columns(const std::string& path, const std::string& table) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  const std::string sql =
      "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk"
      " FROM pragma_table_info('" +
      table + "')";
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr), SQLITE_OK);
  std::vector<std::string> names;
  while (sqlite3_step(q) == SQLITE_ROW) {
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return names;
}

// A file made before files kept checksums is read, written and checked as
// before, compared with nothing, until add_checksums gives it the columns
// a new file has and every row its checksum; then reads compare them.
TEST_F(RecordDatabaseFileTest, AFileWithoutChecksumsIsReadAsBeforeUntilGivenThem) {
  make_database(dir_ / "new.mbx", {"a"});
  make_database(path_, {"a", "b"});
  drop_checksums(path_);
  raw_sql(path_, "UPDATE records SET record = 'changed' WHERE id = 2");
  db_.open_database_shared(dba, path_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::readwrite);
  EXPECT_EQ(db_.get_record(dba, 2), "changed");
  EXPECT_THAT(db_.check_database(dba), IsEmpty());
  index_id to = db_.open_index(dba, "To ID");
  db_.add_key(dba, to, "c", db_.add_record(dba, "mailitem", "rec(\"c\")"));
  EXPECT_TRUE(db_.lacks_checksums(dba));
  db_.end_transaction(dba);

  db_.begin_transaction(dba, access_mode::readwrite);
  std::optional<Store::Summed> summed = db_.add_checksums(dba);
  ASSERT_TRUE(summed);
  EXPECT_EQ(summed->records, 3);
  EXPECT_EQ(summed->keys, 3);
  EXPECT_FALSE(db_.lacks_checksums(dba));
  EXPECT_FALSE(db_.add_checksums(dba));
  db_.end_transaction(dba);
  db_.close_database(dba);
  for (const char* table : {"records", "keys"}) {
    EXPECT_EQ(columns(path_, table), columns(dir_ / "new.mbx", table)) << table;
  }

  raw_sql(path_, "UPDATE records SET record = 'rec(\"d\")' WHERE id = 3");
  db_.open_database_shared(dba, path_, access_mode::read, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(db_.get_record(dba, 2), "changed");
  EXPECT_EQ(raised([&] { db_.get_record(dba, 3); }), kDbChecksumMismatch);
  db_.end_transaction(dba);
  db_.close_database(dba);
}

// A station that opened a file before another gave it its checksums
// writes them from its next transaction on.
TEST_F(RecordDatabaseFileTest, AStationOpenBeforeTheUpgradeWritesChecksumsAfterIt) {
  make_database(path_, {"a"});
  drop_checksums(path_);
  db_.open_database_shared(dba, path_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::read);
  db_.end_transaction(dba);
  RecordDatabase other;
  other.open_database_shared(dba, path_, access_mode::readwrite, deny_mode::denynone);
  other.begin_transaction(dba, access_mode::readwrite);
  ASSERT_TRUE(other.add_checksums(dba));
  other.end_transaction(dba);
  other.close_database(dba);

  db_.begin_transaction(dba, access_mode::readwrite);
  index_id to = db_.open_index(dba, "To ID");
  db_.add_key(dba, to, "b", db_.add_record(dba, "mailitem", "rec(\"b\")"));
  db_.end_transaction(dba);
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_THAT(db_.check_database(dba), IsEmpty());
  db_.end_transaction(dba);
  db_.close_database(dba);
}

TEST_F(RecordDatabaseFileTest, CheckReportsDamagedPages) {
  std::vector<std::string> keys;
  // Enough keys to make the file many pages long, so that its middle is well away from the start.
  for (int i = 0; i < 2000; ++i) keys.push_back("key" + std::to_string(i));
  make_database(path_, keys);
  {
    // Scribble over the middle of the file, past the header and the schema.
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the content, so only 3000 bytes from the middle
    // on are replaced. The enclosing block closes the stream, which writes its buffer out before
    // the database is opened.
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(path_) / 2));
    f << std::string(3000, '\x55');
  }
  db_.open_database_repair(dba, path_, place::in_file);
  std::vector<std::string> problems;
  std::optional<int> code = raised([&] { problems = db_.check_database(dba); });
  // Either result is right: check_database() may list problems or give up with kDbDamaged,
  // depending on what the overwritten pages held. When it raises, `problems` stays empty.
  EXPECT_TRUE(!problems.empty() || code == kDbDamaged);
  db_.close_database(dba);
}

// Cases of server mailboxes alone.
class RecordDatabaseServerTest : public ::testing::Test {
 protected:
  TestDatabase server_;
  std::string uri_ = server_.uri();
  RecordDatabase db_;
};

TEST_F(RecordDatabaseServerTest, CreatingOverAnExistingMailboxKeepsIt) {
  make_database(uri_, {"a"});
  EXPECT_EQ(raised([&] { db_.create_database(dba, uri_, place::in_file); }), kDbFileExists);
  EXPECT_THAT(keys_of(uri_, "To ID"), ElementsAre("a"));
}

TEST_F(RecordDatabaseServerTest, SchemasThatAreNotWholeMailboxesAreRefused) {
  struct Case {
    const char* what;
    const char* sql;  // run after a sound mailbox was made in schema "mailbox"
    int code;
  };
  // A schema that is gone counts as a missing file. The marks row decides whether the schema is
  // ours at all; a missing table is damage only once that row has been recognised.
  const Case cases[] = {
      {"no schema", "DROP SCHEMA mailbox CASCADE", kDbFileNotFound},
      {"a table missing", "DROP TABLE mailbox.keys", kDbDamaged},
      {"marks of another program", "UPDATE mailbox.marks SET application_id = 7", kDbNotADatabase},
      {"no marks row", "DELETE FROM mailbox.marks", kDbNotADatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case ruins its mailbox, so each gets a fresh database.
    TestDatabase server;
    std::string uri = server.uri();
    make_database(uri, {"a"});
    server.sql(c.sql);
    EXPECT_EQ(raised([&] { db_.open_database(dba, uri, place::in_file); }), c.code);
    EXPECT_EQ(raised([&] { db_.open_database_repair(dba, uri, place::in_file); }), c.code);
    // Here the shared open itself finds a missing table, while for a file that shows only when a
    // transaction begins.
    EXPECT_EQ(
        raised([&] { db_.open_database_shared(dba, uri, access_mode::read, deny_mode::denynone); }),
        c.code);
    EXPECT_EQ(raised([&] { db_.begin_transaction(dba, access_mode::read); }), kDbSelectorNotOpen);
  }
}

TEST_F(RecordDatabaseServerTest, SearchPathOptionNamesTheSchema) {
  // Unquoted names are read in lower case, quoted ones as they stand.
  const std::string plain = server_.uri("options=-csearch_path%3DPost_Box");
  // %3D stands for the equals sign and %22 for the double quote, so the server is given
  // search_path="Mail-Box" and keeps the capitals and the hyphen.
  const std::string quoted = server_.uri("options=-csearch_path%3D%22Mail-Box%22");
  make_database(plain, {"p"});
  make_database(quoted, {"q"});
  // "mailbox" is asked for as well, to show that naming another schema does not also create the
  // default one.
  EXPECT_EQ(server_.query("SELECT string_agg(nspname, '|' ORDER BY nspname) FROM pg_namespace"
                          " WHERE nspname IN ('post_box', 'Mail-Box', 'mailbox')"),
            "Mail-Box|post_box");
  EXPECT_THAT(keys_of(plain, "To ID"), ElementsAre("p"));
  EXPECT_THAT(keys_of(quoted, "To ID"), ElementsAre("q"));
  // Without the option the URI means the schema "mailbox", which was not made in this database.
  EXPECT_EQ(raised([&] { db_.open_database(dba, uri_, place::in_file); }), kDbFileNotFound);
}

// The schema is the one in effect once connected, wherever libpq took it
// from: a service file, or PGOPTIONS.
TEST_F(RecordDatabaseServerTest, SearchPathFromAServiceFileOrPgoptionsNamesTheSchema) {
  TempDir dir;
  std::ofstream(dir / "services") << "[box]\noptions=-csearch_path=from_service\n";
  make_database(server_.uri("options=-csearch_path%3Dfrom_service"), {"s"});
  make_database(server_.uri("options=-csearch_path%3Dfrom_env"), {"e"});
  make_database(uri_, {"m"});
  setenv("PGSERVICEFILE", (dir / "services").c_str(), 1);
  EXPECT_THAT(keys_of(uri_ + "&service=box", "To ID"), ElementsAre("s"));
  unsetenv("PGSERVICEFILE");
  setenv("PGOPTIONS", "-csearch_path=from_env", 1);
  EXPECT_THAT(keys_of(uri_, "To ID"), ElementsAre("e"));
  unsetenv("PGOPTIONS");
  EXPECT_THAT(keys_of(uri_, "To ID"), ElementsAre("m"));
}

TEST_F(RecordDatabaseServerTest, TransactionsHoldTheDocumentedAdvisoryLocks) {
  make_database(uri_, {"a"});
  // classid and objid are the two keys; objsubid 2 marks the two-key form.
  // Only this database's: other cases use the same server at the same time.
  const std::string locks =
      "SELECT coalesce(string_agg(classid || ':' || objid || ':' || objsubid || ':' || mode,"
      " ' ' ORDER BY classid, mode), '') FROM pg_locks WHERE locktype = 'advisory' AND database ="
      " (SELECT oid FROM pg_database WHERE datname = current_database())";
  const std::string key = std::to_string(kRecordDatabaseId) + ":" +
                          std::to_string(static_cast<uint32_t>(mailbox_lock_key("mailbox").second));
  // A reader reads a snapshot and holds nothing; a writer holds the lock
  // for its transaction only; a deny mode holds for each transaction, and
  // nothing is held between them.
  const std::string reading = std::to_string(kRecordDatabaseId + 2) + ":" +
                              std::to_string(static_cast<uint32_t>(reading_key("mailbox").second));
  db_.open_database_shared(dba, uri_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(server_.query(locks), reading + ":2:ShareLock");
  db_.end_transaction(dba);
  db_.begin_transaction(dba, access_mode::readwrite);
  EXPECT_EQ(server_.query(locks), key + ":2:ExclusiveLock");
  db_.end_transaction(dba);
  EXPECT_EQ(server_.query(locks), "");
  db_.close_database(dba);
  db_.open_database_shared(dba, uri_, access_mode::readwrite, deny_mode::denywrite);
  EXPECT_EQ(server_.query(locks), "");
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(server_.query(locks), key + ":2:ShareLock " + reading + ":2:ShareLock");
  db_.cancel_transaction(dba);
  EXPECT_EQ(server_.query(locks), "");
  db_.close_database(dba);
  db_.open_database(dba, uri_, place::in_file);
  EXPECT_EQ(server_.query(locks), "");
  db_.begin_transaction(dba, access_mode::read);
  EXPECT_EQ(server_.query(locks), key + ":2:ExclusiveLock " + reading + ":2:ExclusiveLock");
  db_.end_transaction(dba);
  db_.close_database(dba);
  EXPECT_EQ(server_.query(locks), "");
}

TEST_F(RecordDatabaseServerTest, ServerThatCannotBeHadGivesItsOwnCodes) {
  TempDir empty;
  struct Case {
    const char* what;
    std::string uri;
    int code;
  };
  const Case cases[] = {
      {"no server", "postgresql:///x?host=" + empty.path(), kDbServerUnreachable},
      {"unknown user", server_.uri("user=nobody_here"), kDbServerLoginRefused},
      {"unknown database", uri_.substr(0, uri_.find('?')) + "_gone?host=" + shared_server_dir(),
       kDbServerLoginRefused},
      {"not a URI", "postgresql://[::1", kDbServerBadName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(raised([&] { db_.open_database(dba, c.uri, place::in_file); }), c.code);
    EXPECT_EQ(raised([&] { db_.create_database(dba, c.uri, place::in_file); }), c.code);
    // A shared open shows a server it cannot have with its first
    // transaction, as a file system without locking does; a name that can
    // never work, at once.
    if (c.code == kDbServerBadName) {
      EXPECT_EQ(raised([&] {
                  db_.open_database_shared(dba, c.uri, access_mode::read, deny_mode::denynone);
                }),
                c.code);
      continue;
    }
    db_.open_database_shared(dba, c.uri, access_mode::read, deny_mode::denynone);
    EXPECT_EQ(raised([&] { db_.begin_transaction(dba, access_mode::read); }), c.code);
    db_.close_database(dba);
  }
}

TEST_F(RecordDatabaseServerTest, AServerReachedOnlyAfterASharedOpenAnswersItsFirstRead) {
  // The server's socket appears in the URI's folder only after the open,
  // as a server that comes up later. Right after the failed connection
  // nothing is tried again: the use fails as the open did. Once the wait
  // limit has passed, the first use (a read outside a transaction)
  // connects.
  make_database(uri_, {"a"});
  TempDir later;
  db_.open_database_shared(dba, "postgresql:///" + server_.name() + "?host=" + later.path(),
                           access_mode::read, deny_mode::denynone);
  for (const auto& entry : std::filesystem::directory_iterator(shared_server_dir())) {
    if (entry.path().filename().string().starts_with(".s.PGSQL.") &&
        entry.path().extension() != ".lock") {
      std::filesystem::create_symlink(entry.path(), later.path() / entry.path().filename());
    }
  }
  EXPECT_EQ(raised([&] { db_.index_names(dba); }), kDbServerUnreachable);
  std::this_thread::sleep_for(kServerWaitLimit);
  EXPECT_THAT(db_.index_names(dba), ElementsAre("To ID"));
  index_id to = db_.open_index(dba, "To ID");
  ASSERT_TRUE(db_.first_key(dba, to));
  EXPECT_EQ(db_.current_key(dba, to)->key, "a");
  db_.close_database(dba);
}

TEST_F(RecordDatabaseServerTest, LinkLostInTheMiddleFailsTheTransaction) {
  make_database(uri_, {"a"});
  db_.open_database_shared(dba, uri_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::readwrite);
  index_id to = db_.open_index(dba, "To ID");
  db_.add_key(dba, to, "b",
              db_.add_record(dba, "mailitem", "mailitem(\"b\",\"\",\"\",\"\",\"\",\"\")"));
  server_.sql(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
      " WHERE datname = current_database() AND pid <> pg_backend_pid()");
  EXPECT_EQ(raised([&] { db_.find_key(dba, to, "a"); }), kDbServerLinkLost);
  EXPECT_EQ(raised([&] { db_.end_transaction(dba); }), kDbServerLinkLost);
  EXPECT_EQ(raised([&] { db_.close_database(dba); }), std::nullopt);  // nothing left to end
  EXPECT_FALSE(marked(uri_));  // the server rolled it back whole
  EXPECT_THAT(keys_of(uri_, "To ID"), ElementsAre("a"));
}

// A server that stops reading what a station sends (here a trigger that
// sleeps on the first row of a COPY, so the records fill the socket) is
// given up as a silent one is, within the wait limit, not when it reads
// again (its statement limit, 10 s, would end the sleep).
TEST_F(RecordDatabaseServerTest, AServerThatStopsReadingIsGivenUpWithinTheWaitLimit) {
  make_database(uri_, {"a"});
  server_.sql(
      "CREATE FUNCTION mailbox.stall() RETURNS trigger LANGUAGE plpgsql AS"
      " 'BEGIN PERFORM pg_sleep(60); RETURN NEW; END';"
      " CREATE TRIGGER stall BEFORE INSERT ON mailbox.records FOR EACH ROW"
      " EXECUTE FUNCTION mailbox.stall()");
  db_.open_database(dba, uri_, place::in_file);
  db_.begin_transaction(dba, access_mode::readwrite);
  const std::vector<NewRecord> records(20000, NewRecord{"mailitem", std::string(1000, 'x')});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(raised([&] { db_.add_records(dba, records); }), kDbServerLinkLost);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kServerWaitLimit + std::chrono::seconds(3));
  db_.abandon_database(dba);
  EXPECT_EQ(server_.query("SELECT count(*) FROM mailbox.records"), "1");
}

// In a read the look-up of an index brings its first key along. The first
// key must be that index's own, as the read's snapshot has it (a key
// stored meanwhile by another station is not in it, the next read sees
// it), and an update finds the keys it stored itself.
TEST_F(RecordDatabaseServerTest, TheFirstKeyIsTheIndexsOwnAsTheTransactionSeesIt) {
  make_database(uri_, {"m"});
  auto add = [](RecordDatabase& db, index_id index, const std::string& key) {
    db.add_key(
        dba, index, key,
        db.add_record(dba, "mailitem", "mailitem(\"" + key + "\",\"\",\"\",\"\",\"\",\"\")"));
  };
  auto first = [&](index_id index) {
    return db_.first_key(dba, index) ? db_.current_key(dba, index)->key : "none";
  };
  RecordDatabase writer;
  writer.open_database_shared(dba, uri_, access_mode::readwrite, deny_mode::denynone);
  writer.begin_transaction(dba, access_mode::readwrite);
  writer.create_index(dba, "Other");
  writer.create_index(dba, "Empty");
  index_id written = writer.open_index(dba, "Other");
  add(writer, written, "b");
  writer.close_index(dba, written);
  writer.end_transaction(dba);

  db_.open_database_shared(dba, uri_, access_mode::readwrite, deny_mode::denynone);
  db_.begin_transaction(dba, access_mode::read);
  index_id other = db_.open_index(dba, "Other");
  index_id empty = db_.open_index(dba, "Empty");
  index_id to = db_.open_index(dba, "To ID");
  writer.begin_transaction(dba, access_mode::readwrite);
  written = writer.open_index(dba, "To ID");
  add(writer, written, "a");
  writer.close_index(dba, written);
  writer.end_transaction(dba);
  EXPECT_EQ(first(to), "m");
  EXPECT_EQ(first(other), "b");
  EXPECT_EQ(first(empty), "none");
  for (index_id index : {other, empty, to}) db_.close_index(dba, index);
  db_.end_transaction(dba);

  db_.begin_transaction(dba, access_mode::read);
  to = db_.open_index(dba, "To ID");
  EXPECT_EQ(first(to), "a");
  db_.close_index(dba, to);
  db_.end_transaction(dba);

  db_.begin_transaction(dba, access_mode::readwrite);
  to = db_.open_index(dba, "To ID");
  add(db_, to, "0");
  EXPECT_EQ(first(to), "0");
  db_.close_index(dba, to);
  db_.end_transaction(dba);
  db_.close_database(dba);
  writer.close_database(dba);
}

// A planned read is over on the server when its begin returns: no
// transaction and no lock is left there while the station goes through its
// answers, which are the state as of the begin.
TEST_F(RecordDatabaseServerTest, APlannedReadLeavesNothingOpenOnTheServer) {
  make_database(uri_, {"a"});
  const std::string busy =
      "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
      " AND pid <> pg_backend_pid() AND state <> 'idle'";
  const std::string locks =
      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database ="
      " (SELECT oid FROM pg_database WHERE datname = current_database())";
  db_.open_database_shared(dba, uri_, access_mode::read, deny_mode::denynone);
  db_.begin_read(dba, ReadPlan::look_up("To ID", "b"));
  EXPECT_EQ(server_.query(busy), "0");
  EXPECT_EQ(server_.query(locks), "0");
  RecordDatabase writer;
  writer.open_database_shared(dba, uri_, access_mode::readwrite, deny_mode::denyall);
  writer.begin_transaction(dba, access_mode::readwrite);
  writer.add_key(dba, writer.open_index(dba, "To ID"), "b",
                 writer.add_record(dba, "mailitem", "mailitem(\"b\",\"\",\"\",\"\",\"\",\"\")"));
  writer.end_transaction(dba);
  writer.close_database(dba);
  index_id to = db_.open_index(dba, "To ID");
  ASSERT_TRUE(db_.first_key(dba, to));
  EXPECT_EQ(db_.current_key(dba, to)->key, "a");
  EXPECT_FALSE(db_.find_key(dba, to, "b"));
  db_.end_transaction(dba);
  db_.begin_read(dba, ReadPlan::look_up("To ID", "b"));
  to = db_.open_index(dba, "To ID");
  EXPECT_TRUE(db_.find_key(dba, to, "b"));
  db_.end_transaction(dba);
  db_.close_database(dba);
}

// A look-up the server refuses fails the call it belongs to, with the
// server's reason; the read still ends cleanly, and the next one works.
TEST_F(RecordDatabaseServerTest, APlannedLookUpTheServerRefusesFailsItsOwnCall) {
  make_database(uri_, {"a"});
  const std::string role =
      server_.add_role("nokeys", "GRANT SELECT ON mailbox.indexes, mailbox.marks TO ROLE");
  db_.open_database_shared(dba, server_.uri("user=" + role), access_mode::read,
                           deny_mode::denynone);
  db_.begin_read(dba, ReadPlan::look_up("To ID", "a"));
  try {
    db_.open_index(dba, "To ID");
    ADD_FAILURE() << "the look-up was not refused";
  } catch (const platform_error& e) {
    EXPECT_EQ(e.code(), kDbAccessDenied);
    EXPECT_THAT(e.detail(), ::testing::HasSubstr("needs SELECT on mailbox.keys"));
  }
  EXPECT_EQ(raised([&] { db_.end_transaction(dba); }), std::nullopt);
  db_.begin_read(dba, ReadPlan::nothing());
  EXPECT_EQ(raised([&] { db_.end_transaction(dba); }), std::nullopt);
  db_.close_database(dba);
}

// A station killed, or frozen (SIGSTOP), in the middle of an update: a
// reader goes on meanwhile without waiting; a writer that keeps trying gets
// the mailbox once the server has ended the lost station's transaction (at
// once for a killed one, after the idle limit for a frozen one), and
// nothing of the lost update is stored, no mark left.
TEST_F(RecordDatabaseServerTest, AStationLostInAnUpdateHoldsNobodyBackForLong) {
  for (int signal : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(signal);
    TestDatabase server;
    const std::string uri = server.uri();
    make_database(uri, {"a"});
    ChildProcess lost([&](ChildProcess& self) {
      RecordDatabase db;
      db.open_database_shared(dba, uri, access_mode::readwrite, deny_mode::denynone);
      db.begin_transaction(dba, access_mode::readwrite);
      db.add_key(dba, db.open_index(dba, "To ID"), "lost",
                 db.add_record(dba, "mailitem", "mailitem(\"lost\",\"\",\"\",\"\",\"\",\"\")"));
      self.signal_ready();
      self.wait_for_go();
      return 0;
    });
    ASSERT_TRUE(lost.wait_ready());
    lost.send(signal);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(keys_of(uri, "To ID"), ElementsAre("a"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    std::optional<int> last;
    do {
      last = raised([&] {
        db_.open_database_shared(dba, uri, access_mode::readwrite, deny_mode::denynone);
        db_.begin_transaction(dba, access_mode::readwrite);
        db_.add_key(
            dba, db_.open_index(dba, "To ID"), "after",
            db_.add_record(dba, "mailitem", "mailitem(\"after\",\"\",\"\",\"\",\"\",\"\")"));
        db_.end_transaction(dba);
      });
      db_.abandon_database(dba);
      if (last) {
        EXPECT_EQ(*last, kDbLockNotObtained);
      }
    } while (last && std::chrono::steady_clock::now() - start < std::chrono::seconds(40));
    EXPECT_EQ(last, std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              signal == SIGKILL ? std::chrono::seconds(2) : std::chrono::seconds(25));
    EXPECT_THAT(keys_of(uri, "To ID"), ElementsAre("a", "after"));
    EXPECT_FALSE(marked(uri));
    lost.kill_now();
    lost.wait();
  }
}

}  // namespace
}  // namespace platform
