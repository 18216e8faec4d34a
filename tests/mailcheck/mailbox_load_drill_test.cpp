// Drills under load, run alone: sixteen stations checking mail in a loop
// (half of them for users without mail) while another delivers mail every
// 100 ms, where no delivery may fail and no check may give a wrong answer;
// and a crowd of mail checks at once against a server that lets few of
// them in at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/mailbox/mailbox_fixture.h"
#include "tests/mailcheck/mailcheck_lines.h"
#include "tests/platform/db/db_test_util.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace mailbox {
namespace {

using test_support::ErrorOutput;
using test_support::ProgramResult;
using test_support::run_program;
using Clock = std::chrono::steady_clock;

constexpr int kReaders = 16;
constexpr auto kDrill = std::chrono::seconds(8);
constexpr auto kDeliveryEvery = std::chrono::milliseconds(100);

// One per station. Each reader thread writes only its own entry, and the main thread reads them
// after the joins, so no lock is needed.
struct ReaderLog {
  int checks = 0;
  std::vector<std::string> wrong;  // the output of every wrong answer
};

// Run on a mailbox file and on a server mailbox.
class MailboxLoadDrill : public ::testing::TestWithParam<platform::Backend> {};

INSTANTIATE_TEST_SUITE_P(Backends, MailboxLoadDrill,
                         ::testing::Values(platform::Backend::file, platform::Backend::server),
                         platform::backend_name);

TEST_P(MailboxLoadDrill, WritersAreNeverStarvedAndEveryAnswerIsRight) {
  test_support::TempDir dir;
  const std::string box = dir / "box";
  std::filesystem::create_directory(box);
  std::unique_ptr<test_support::TestDatabase> server;
  if (GetParam() == platform::Backend::server) {
    server = std::make_unique<test_support::TestDatabase>();
  }
  // The mailbox, and what the settings give as its folder.
  const std::string path = server ? server->uri() : box + "/mail.mbx";
  const std::string mailbox_dir = server ? server->uri() : box + "/";
  std::vector<std::string> with_mail;
  for (int i = 0; i < kReaders / 2; ++i) with_mail.push_back("HAS" + std::to_string(i));
  make_mailbox(path, with_mail);
  for (int r = 0; r < kReaders; ++r) {
    std::string user = r % 2 == 0 ? with_mail[r / 2] : "NONE" + std::to_string(r);
    std::filesystem::create_directories(dir / ("station" + std::to_string(r)));
    write_file(dir / ("station" + std::to_string(r) + "/vq-misc.cfg"),
               "miscell_vars(1,78,1,\"" + mailbox_dir + "\",\"" + user + "\",\"\")\r\n");
  }

  const Clock::time_point end = Clock::now() + kDrill;
  std::vector<ReaderLog> logs(kReaders);
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      const bool has_mail = r % 2 == 0;
      while (Clock::now() < end) {
        ProgramResult result = run_program("mailcheck", {dir / ("station" + std::to_string(r))},
                                           "/", ErrorOutput::kWithOutput);
        ++logs[r].checks;
        bool right = result.status == 0 &&
                     result.out.find(has_mail ? "Mail waiting" : "No mail!") != std::string::npos &&
                     result.out.find("Database error") == std::string::npos;
        if (!right) logs[r].wrong.push_back(result.out);
      }
    });
  }

  std::vector<std::string> failed_writes;
  int writes = 0;
  for (Clock::time_point next = Clock::now(); next < end; next += kDeliveryEvery) {
    std::this_thread::sleep_until(next);
    std::string id = "m" + std::to_string(writes);
    ProgramResult w = run_program("mbxtool",
                                  {"add", path, "mailitem(\"" + id + "\",\"\",\"\",\"\",\"\",\"\")",
                                   "To ID=" + with_mail[writes % with_mail.size()]},
                                  "/", ErrorOutput::kWithOutput);
    ++writes;
    if (w.status != 0) failed_writes.push_back(id + ": " + w.out);
  }
  for (std::thread& t : readers) t.join();

  EXPECT_THAT(failed_writes, ::testing::IsEmpty());
  EXPECT_GT(writes, 20);  // fewer than 80 only when each delivery takes long
  for (int r = 0; r < kReaders; ++r) {
    SCOPED_TRACE("station " + std::to_string(r));
    EXPECT_GT(logs[r].checks, 0);
    EXPECT_THAT(logs[r].wrong, ::testing::IsEmpty());
  }
  ProgramResult keys = run_program("mbxtool", {"info", path}, "/");
  EXPECT_THAT(keys.out, ::testing::HasSubstr("index \"To ID\": " +
                                             std::to_string(with_mail.size() + writes) + " keys"));
  EXPECT_EQ(run_program("mbxtool", {"check", path}, "/").out, "ok\n");
}

// Thirty mail checks started at once, for a role the server lets in four
// times at a time: each check holds a connection only while it reads, not
// through its tone and pause (1.75 s), so every one is let in within the
// lock wait and gives its answer without a box.
TEST(MailcheckLoginStorm, ThirtyChecksAgainstAConnectionLimitOfFourAllGetTheirAnswer) {
  test_support::TestDatabase server;
  make_mailbox(server.uri(), {"BEN"});
  const std::string role = server.add_role(
      "storm", "GRANT SELECT ON ALL TABLES IN SCHEMA mailbox TO ROLE", "LOGIN CONNECTION LIMIT 4");
  test_support::TempDir dir;
  write_file(dir / "vq-misc.cfg",
             "miscell_vars(1,78,1,\"" + server.uri("user=" + role) + "\",\"BEN\",\"\")\r\n");

  std::vector<ProgramResult> results(30);
  std::vector<std::thread> checks;
  for (size_t i = 0; i < results.size(); ++i) {
    checks.emplace_back([&, i] {
      results[i] = run_program("mailcheck", {dir / ""}, "/", ErrorOutput::kWithOutput);
    });
  }
  for (std::thread& t : checks) t.join();
  for (const ProgramResult& r : results) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kMailWaiting);
  }
  server.sql("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

}  // namespace
}  // namespace mailbox
