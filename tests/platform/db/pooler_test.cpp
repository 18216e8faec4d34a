// Server mailboxes through a connection pooler in transaction mode, which
// hands a server connection to another client after every transaction:
// nothing of a station may live in the session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/error.h"
#include "platform/db/record_database.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/test_server.h"

namespace platform {
namespace {

using test_support::TestDatabase;
using test_support::TestPooler;

constexpr database_id dba = database_id::dba;

// Every advisory lock of the database, granted or waited for.
std::string advisory_locks(const TestDatabase& server) {
  return server.query(
      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database ="
      " (SELECT oid FROM pg_database WHERE datname = current_database())");
}

// Eight looping readers and a writer: every write stored, every reader's
// snapshot whole (as many keys as records, never fewer than it saw
// before), and afterwards no lock left on any of the pooler's server
// connections.
TEST(PoolerTest, ReadersAndAWriterInTransactionModeLeaveNoLockBehind) {
  TestDatabase server;
  TestPooler pooler;
  const std::string uri = pooler.uri(server.name());
  make_database(uri, {});

  std::atomic<bool> stop{false};
  std::atomic<int> writes{0}, failed_writes{0}, reads{0}, failed_reads{0}, wrong{0};
  std::thread writer([&] {
    RecordDatabase db;
    db.open_database_shared(dba, uri, access_mode::readwrite, deny_mode::denynone);
    index_id to = db.open_index(dba, "To ID");
    for (int n = 0; !stop; ++n) {
      try {
        db.begin_transaction(dba, access_mode::readwrite);
        std::string key = "k" + std::to_string(n);
        db.add_key(
            dba, to, key,
            db.add_record(dba, "mailitem", "mailitem(\"" + key + "\",\"\",\"\",\"\",\"\",\"\")"));
        db.end_transaction(dba);
        ++writes;
      } catch (const platform_error&) {
        ++failed_writes;
      }
    }
    db.close_database(dba);
  });
  std::vector<std::thread> readers;
  for (int i = 0; i < 8; ++i) {
    readers.emplace_back([&] {
      RecordDatabase db;
      db.open_database_shared(dba, uri, access_mode::read, deny_mode::denynone);
      index_id to = db.open_index(dba, "To ID");
      int64_t seen = 0;
      while (!stop) {
        try {
          db.begin_transaction(dba, access_mode::read);
          int64_t keys = db.count_keys(dba, to);
          int64_t records = 0;
          for (const auto& [chain, count] : db.record_counts(dba)) records += count;
          db.end_transaction(dba);
          if (keys != records || keys < seen) ++wrong;
          seen = keys;
          ++reads;
        } catch (const platform_error&) {
          ++failed_reads;
        }
      }
      db.close_database(dba);
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  stop = true;
  writer.join();
  for (std::thread& t : readers) t.join();

  EXPECT_GT(writes, 10);
  EXPECT_GT(reads, 80);
  EXPECT_EQ(failed_writes, 0);
  EXPECT_EQ(failed_reads, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(keys_of(uri, "To ID").size(), static_cast<size_t>(writes.load()));
  EXPECT_EQ(advisory_locks(server), "0");
  EXPECT_EQ(server.query("SELECT update_mark FROM mailbox.marks"), "0");
}

// A station that takes the mailbox alone (denyall) through the pooler
// keeps the others out for its transaction, and only for it: the lock
// goes back with the transaction, not with a session the pooler keeps.
TEST(PoolerTest, ADenyModeHoldsForEachTransactionOnly) {
  TestDatabase server;
  TestPooler pooler;
  const std::string uri = pooler.uri(server.name());
  make_database(uri, {"a"});
  RecordDatabase alone, other;
  alone.open_database(dba, uri, place::in_file);
  other.open_database_shared(dba, uri, access_mode::readwrite, deny_mode::denynone);
  alone.begin_transaction(dba, access_mode::readwrite);
  EXPECT_NE(advisory_locks(server), "0");
  alone.end_transaction(dba);
  EXPECT_EQ(advisory_locks(server), "0");
  other.begin_transaction(dba, access_mode::readwrite);
  other.end_transaction(dba);
  alone.close_database(dba);
  other.close_database(dba);
  EXPECT_EQ(advisory_locks(server), "0");
}

}  // namespace
}  // namespace platform
