// The station's side of the back-end contracts (store.h, station_lock.h),
// over a back end that records every call: when the lock is taken and let
// go around the store's transactions and the update mark's own commit, and
// what a failure leaves. Each back end's own behaviour is tested on files
// and servers in record_database_test and stations_test.
#include "platform/db/station.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/error_codes.h"

namespace platform {
namespace {

using ::testing::ElementsAreArray;

// Records the calls of the station; a call named in `fail` raises 1341.
struct Recorder {
  std::vector<std::string> calls;
  std::set<std::string> fail;
  bool mark = false;

  void call(const std::string& name) {
    calls.push_back(name);
    if (fail.count(name) != 0) throw platform_error(kDbIoError, name);
  }
};

const char* level_name(LockLevel level) {
  return level == LockLevel::none ? "none" : level == LockLevel::shared ? "shared" : "exclusive";
}

class RecordingStore : public Store {
 public:
  explicit RecordingStore(Recorder* r) : r_(r) {}

  void ready() override {}
  bool mark() override {
    r_->call("mark?");
    return r_->mark;
  }
  void write_mark(bool set) override {
    r_->call(set ? "write mark" : "clear mark");
    r_->mark = set;
  }
  void begin_read() override { r_->call("begin read"); }
  void begin_update() override { r_->call("begin update"); }
  void commit(bool clear_mark) override {
    r_->call(clear_mark ? "commit clearing mark" : "commit");
    if (clear_mark) r_->mark = false;
  }
  void rollback() noexcept override { r_->calls.push_back("rollback"); }

  std::optional<int64_t> find_index(std::string_view) override { return 1; }
  void create_index(std::string_view) override { r_->call("create index"); }
  std::vector<std::string> index_names() override { return {}; }
  int64_t count_keys(int64_t) override { return 0; }
  void add_key(int64_t, std::string_view, record_ref) override { r_->call("add key"); }
  std::optional<KeyEntry> first_key(int64_t) override { return std::nullopt; }
  std::optional<KeyEntry> find_key(int64_t, std::string_view) override { return std::nullopt; }
  std::optional<KeyEntry> next_key(int64_t, const KeyEntry&) override { return std::nullopt; }
  std::vector<KeyEntry> keys_after(int64_t, const std::optional<KeyEntry>&, int64_t) override {
    return {};
  }
  record_ref add_record(std::string_view, std::string_view) override {
    r_->call("add record");
    return 1;
  }
  std::optional<std::string> get_record(record_ref) override { return std::nullopt; }
  std::optional<StoredRecord> next_record(record_ref) override { return std::nullopt; }
  std::vector<StoredRecord> records_after(record_ref, int64_t) override { return {}; }
  std::vector<std::pair<std::string, int64_t>> record_counts() override { return {}; }
  std::vector<std::string> check() override { return {}; }

 private:
  Recorder* r_;
};

class RecordingLock : public StationLock {
 public:
  explicit RecordingLock(Recorder* r) : r_(r) {}
  void take(LockLevel level) override { r_->call(std::string("take ") + level_name(level)); }
  void release() noexcept override { r_->calls.push_back("release"); }

 private:
  Recorder* r_;
};

class RecordingBackEnd : public BackEnd {
 public:
  explicit RecordingBackEnd(Recorder* r) : store_(r), lock_(r) {}
  Store& store() override { return store_; }
  StationLock& lock() override { return lock_; }
  const std::string& name() const override { return name_; }

 private:
  RecordingStore store_;
  RecordingLock lock_;
  std::string name_ = "recorded";
};

constexpr Opening kAlone{};
constexpr Opening kSharedDenyNone{true, access_mode::readwrite, deny_mode::denynone};
constexpr Opening kSharedDenyAll{true, access_mode::readwrite, deny_mode::denyall};

struct Case {
  const char* name;
  Opening opening;
  std::set<std::string> fail;
  std::function<void(Station&)> work;
  std::vector<std::string> calls;  // after opening
  bool mark_after;
};

void update(Station& s) {
  s.begin_transaction(access_mode::readwrite);
  s.add_record("mailitem", "x");
  s.end_transaction();
}

void raising(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform_error&) {
  }
}

TEST(StationTest, TakesTheLockAroundEachTransactionAndTheMarksOwnCommit) {
  const Case cases[] = {
      {"read, shared",
       kSharedDenyNone,
       {},
       [](Station& s) {
         s.begin_transaction(access_mode::read);
         s.end_transaction();
       },
       {"take shared", "begin read", "commit", "release"},
       false},
      {"read under denyall keeps the base level",
       kSharedDenyAll,
       {},
       [](Station& s) {
         s.begin_transaction(access_mode::read);
         s.end_transaction();
       },
       {"take exclusive", "begin read", "commit", "release"},
       false},
      {"update, shared",
       kSharedDenyNone,
       {},
       update,
       {"take exclusive", "write mark", "begin update", "add record", "commit clearing mark",
        "release"},
       false},
      {"update whose commit fails",
       kSharedDenyNone,
       {"commit clearing mark"},
       update,
       {"take exclusive", "write mark", "begin update", "add record", "commit clearing mark",
        "rollback", "clear mark", "release"},
       false},
      {"update cancelled",
       kSharedDenyNone,
       {},
       [](Station& s) {
         s.begin_transaction(access_mode::readwrite);
         s.cancel_transaction();
       },
       {"take exclusive", "write mark", "begin update", "rollback", "clear mark", "release"},
       false},
      {"update that cannot begin",
       kSharedDenyNone,
       {"begin update"},
       update,
       {"take exclusive", "write mark", "begin update", "rollback", "clear mark", "release"},
       false},
      {"a lock not obtained reaches no store",
       kSharedDenyNone,
       {"take exclusive"},
       update,
       {"take exclusive"},
       false},
      {"a change alone outside a transaction keeps the mark until closing",
       kAlone,
       {},
       [](Station& s) {
         s.add_record("mailitem", "x");
         update(s);
       },
       {"write mark", "add record", "take exclusive", "begin update", "add record", "commit",
        "release"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    Station station(std::make_unique<RecordingBackEnd>(&r), c.opening, false);
    r.calls.clear();
    r.fail = c.fail;
    raising([&] { c.work(station); });
    EXPECT_THAT(r.calls, ElementsAreArray(c.calls));
    EXPECT_EQ(r.mark, c.mark_after);
  }
}

TEST(StationTest, ClosingEndsTheTransactionAndClearsAMarkKeptUntilThen) {
  Recorder r;
  Station station(std::make_unique<RecordingBackEnd>(&r), kAlone, false);
  station.add_record("mailitem", "x");
  station.begin_transaction(access_mode::readwrite);
  r.calls.clear();
  station.close();
  EXPECT_THAT(r.calls, ElementsAreArray({"commit", "release", "clear mark"}));
  EXPECT_FALSE(r.mark);
}

TEST(StationTest, AMarkFoundAtOpenRefusesTheOpenUnlessAccepted) {
  Recorder r;
  r.mark = true;
  try {
    Station refused(std::make_unique<RecordingBackEnd>(&r), kAlone, false);
    ADD_FAILURE() << "opened with the mark set";
  } catch (const platform_error& e) {
    EXPECT_EQ(e.code(), kDbUpdateMarkSet);
  }
  Station repair(std::make_unique<RecordingBackEnd>(&r), kAlone, true);
  update(repair);
  EXPECT_TRUE(r.mark);  // only closing clears it
  repair.close();
  EXPECT_FALSE(r.mark);
}

}  // namespace
}  // namespace platform
