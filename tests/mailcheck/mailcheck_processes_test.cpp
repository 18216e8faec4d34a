// The built mailcheck beside other stations in other processes: a held
// update, files that are no mailbox, several readers and a writer at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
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
using test_support::ProgramRun;
using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

// A built program run to its end from /, its error output in with the rest.
ProgramResult run_from_root(const std::string& program, const std::vector<std::string>& args) {
  return test_support::run_program(program, args, "/", ErrorOutput::kWithOutput);
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class MailcheckProcessesTest : public ::testing::Test {
 protected:
  MailcheckProcessesTest() { make_mailbox(path_, {"ANNA", "BEN"}); }

  // vq-misc.cfg naming `mailbox_dir` and BEN.
  void settings(const std::string& mailbox_dir) {
    write_file(dir_ / "vq-misc.cfg",
               "miscell_vars(1,78,1,\"" + mailbox_dir + "\",\"BEN\",\"\")\r\n");
  }

  ProgramResult mailcheck() { return run_from_root("mailcheck", {dir_ / ""}); }

  test_support::TempDir dir_;
  std::string path_ = dir_ / "mail.mbx";
};

// Cases every back end must pass: `name_` is the mailbox file in dir_, or
// a server mailbox whose URI the settings give.
class MailcheckBackendTest : public MailcheckProcessesTest,
                             public ::testing::WithParamInterface<platform::Backend> {
 protected:
  MailcheckBackendTest() {
    if (GetParam() == platform::Backend::file) {
      settings(dir_ / "");
      return;
    }
    server_ = std::make_unique<test_support::TestDatabase>();
    name_ = server_->uri();
    make_mailbox(name_, {"ANNA", "BEN"});
    settings(name_);
  }

  std::unique_ptr<test_support::TestDatabase> server_;
  std::string name_ = path_;
};

INSTANTIATE_TEST_SUITE_P(Backends, MailcheckBackendTest,
                         ::testing::Values(platform::Backend::file, platform::Backend::server),
                         platform::backend_name);

TEST_P(MailcheckBackendTest, AHeldUpdateMakesMailcheckWait) {
  ProgramRun holder("mbxtool", {"hold", name_, "1.5"}, "/", ErrorOutput::kWithOutput);
  ASSERT_EQ(holder.read_line(), "holding\n");
  Clock::time_point start = Clock::now();
  ProgramResult r = mailcheck();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kMailWaiting);
  // It read only once the update had ended (its own tone and pause take 1.75 s).
  EXPECT_GE(seconds_since(start), 1.75 + 1.2);
  EXPECT_EQ(holder.wait(), 0);
}

// Past the 5 s lock wait the user sees 1332; the mailbox is then opened
// alone, which waits for the update too, and the check is made. (The 2 s
// the hold outlasts the lock wait leave room for a slow start.)
TEST_P(MailcheckBackendTest, AnUpdateHeldPastTheLockWaitShows1332) {
  ProgramRun holder("mbxtool", {"hold", name_, "7"}, "/", ErrorOutput::kWithOutput);
  ASSERT_EQ(holder.read_line(), "holding\n");
  ProgramResult r = mailcheck();
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("Database error code = 1332\n"));
  EXPECT_THAT(r.out, HasSubstr("ERROR! LAN access problem! failed,"));
  EXPECT_THAT(r.out, HasSubstr("   \u00AB\u00AB\u00AB Mail waiting \u00BB\u00BB\u00BB\n"));
  // Without a terminal the box waits for no key and asks for none.
  EXPECT_THAT(r.out, Not(HasSubstr("Press Any Key")));
  EXPECT_EQ(holder.wait(), 0);
}

TEST_F(MailcheckProcessesTest, AFileThatIsNoMailbox) {
  settings(dir_ / "");
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"random bytes", [&] { write_noise(path_); }},
      {"an SQLite file of another kind",
       [&] {
         platform::raw_sql(path_, "CREATE TABLE mail (id); INSERT INTO mail VALUES ('BEN');");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    c.make();
    ProgramResult r = mailcheck();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\n\n Checking mail...\n\nError in Mailbox!\n   No mail!\n");
  }
}

// Readers and a writer at once for some seconds: every key written is
// kept, and the readers see nothing worse than a wait for the lock.
TEST_P(MailcheckBackendTest, SeveralReadersAndAWriterLoseNothing) {
  std::atomic<bool> readers_done{false};
  std::vector<std::string> written;
  std::vector<int> writer_statuses;
  std::thread writer([&] {
    for (int i = 0; !readers_done || i < 10; ++i) {
      std::string id = "u" + std::to_string(i);
      writer_statuses.push_back(
          run_from_root("mbxtool",
                        {"add", name_, "mailitem(\"" + id + "\",\"a\",\"b\",\"c\",\"d\",\"e\")",
                         "To ID=" + id})
              .status);
      written.push_back(id);
    }
  });
  std::vector<std::thread> readers;
  std::vector<ProgramResult> results(8);
  for (int r = 0; r < 4; ++r) {
    readers.emplace_back([&, r] {
      for (int round = 0; round < 2; ++round) results[r * 2 + round] = mailcheck();
    });
  }
  for (std::thread& t : readers) t.join();
  readers_done = true;
  writer.join();

  for (const ProgramResult& r : results) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kMailWaiting);
  }
  EXPECT_THAT(writer_statuses, ::testing::Each(0));
  ProgramResult keys = run_from_root("mbxtool", {"keys", name_, "To ID"});
  for (const std::string& id : written) EXPECT_THAT(keys.out, HasSubstr("\n" + id + "\n"));
  EXPECT_EQ(run_from_root("mbxtool", {"check", name_}).out, "ok\n");
  EXPECT_FALSE(mark_set(name_));
}

// The server stopped while mailcheck waits for a held update: the lost link
// shows in the error box, the read after the re-opening finds no server,
// and the program ends with no mail instead of waiting on.
TEST_F(MailcheckProcessesTest, AServerStoppedInTheMiddleEndsTheCheck) {
  test_support::TestServer own;
  test_support::TestDatabase server(own.socket_dir());
  make_mailbox(server.uri(), {"BEN"});
  settings(server.uri());
  ProgramRun holder("mbxtool", {"hold", server.uri(), "30"}, "/", ErrorOutput::kWithOutput);
  ASSERT_EQ(holder.read_line(), "holding\n");
  ProgramRun check("mailcheck", {dir_ / ""}, "/", ErrorOutput::kWithOutput);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // waiting for the lock
  Clock::time_point stopped = Clock::now();
  own.stop();
  EXPECT_EQ(check.wait(), 0);
  EXPECT_LT(seconds_since(stopped), 10);
  EXPECT_THAT(check.out(),
              HasSubstr("Database error code = 1352\n\n  ERROR! LAN access problem! failed,"));
  EXPECT_THAT(check.out(), HasSubstr("Database error code = 1350\n\n  ERROR! Begin Read failed,"));
  EXPECT_THAT(check.out(), HasSubstr("   No mail!"));
  EXPECT_THAT(check.out(), Not(HasSubstr("WARNING")));  // the server's notices stay off the screen
  holder.kill_now();
}

}  // namespace
}  // namespace mailbox
