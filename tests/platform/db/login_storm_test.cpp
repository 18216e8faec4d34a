// A crowd of stations against a server that lets few of them in at a time:
// a login turned away for now is busy, not refused, and is tried again
// within the lock wait.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/error.h"
#include "platform/db/record_database.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/test_server.h"

namespace platform {
namespace {

constexpr database_id dba = database_id::dba;

TEST(LoginStormTest, FortyChecksAgainstAConnectionLimitOfFiveAllGetTheirAnswer) {
  test_support::TestDatabase server;
  make_database(server.uri(), {"BEN"});
  const std::string role = server.add_role(
      "storm", "GRANT SELECT ON ALL TABLES IN SCHEMA mailbox TO ROLE", "LOGIN CONNECTION LIMIT 5");
  const std::string uri = server.uri("user=" + role);

  std::atomic<int> right{0}, wrong{0};
  std::vector<std::string> failures(40);
  std::vector<std::thread> checks;
  for (int i = 0; i < 40; ++i) {
    checks.emplace_back([&, i] {
      try {
        RecordDatabase db;
        db.open_database_shared(dba, uri, access_mode::read, deny_mode::denynone);
        db.begin_transaction(dba, access_mode::read);
        bool found = db.find_key(dba, db.open_index(dba, "To ID"), "BEN");
        db.end_transaction(dba);
        db.close_database(dba);
        ++(found ? right : wrong);
      } catch (const platform_error& e) {
        failures[i] = std::to_string(e.code()) + " " + e.what();
      }
    });
  }
  for (std::thread& t : checks) t.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(right, 40);
  EXPECT_EQ(wrong, 0);
  server.sql("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

}  // namespace
}  // namespace platform
