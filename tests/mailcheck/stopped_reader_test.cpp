// A station stopped inside a read transaction (SIGSTOP) while three others
// keep trying to deliver, on a file mailbox: it holds the writers out, and
// nobody else. Every mail check gives its right answer without a box; the
// writers get 1332 after the lock limit. Alone (RUN_SERIAL): it measures
// nothing, but its limits assume a machine not loaded by other drills.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/mailbox/mailbox_fixture.h"
#include "tests/mailcheck/mailcheck_lines.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace mailbox {
namespace {

using test_support::ErrorOutput;
using test_support::ProgramResult;
using test_support::ProgramRun;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

ProgramResult run_from_root(const std::string& program, const std::vector<std::string>& args) {
  return test_support::run_program(program, args, "/", ErrorOutput::kWithOutput);
}

TEST(StoppedReaderTest, AStoppedReaderBlocksTheWritersOnly) {
  test_support::TempDir dir;
  const std::string path = dir / "mail.mbx";
  make_mailbox(path, {"ANNA", "BEN"});
  write_file(dir / "vq-misc.cfg", "miscell_vars(1,78,1,\"" + dir / "" + "\",\"BEN\",\"\")\r\n");

  ProgramRun reader("mbxtool", {"hold", path, "120", "--read"});
  ASSERT_EQ(reader.read_line(), "holding\n");
  ASSERT_EQ(kill(reader.pid(), SIGSTOP), 0);

  // Three stations delivering, each trying again as soon as it failed.
  std::atomic<bool> checks_done{false};
  std::vector<std::vector<ProgramResult>> deliveries(3);
  std::vector<std::thread> writers;
  for (size_t w = 0; w < deliveries.size(); ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; !checks_done; ++i) {
        const std::string id = "w" + std::to_string(w) + "_" + std::to_string(i);
        deliveries[w].push_back(run_from_root(
            "mbxtool", {"add", path, "mailitem(\"" + id + "\",\"a\",\"b\",\"c\",\"d\",\"e\")",
                        "To ID=" + id}));
      }
    });
  }
  // Mail checks among them, two at a time, while the writers keep
  // announcing themselves.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<ProgramResult> checks(8);
  std::vector<double> seconds(checks.size());
  std::vector<std::thread> checkers;
  for (size_t c = 0; c < 2; ++c) {
    checkers.emplace_back([&, c] {
      for (size_t i = c; i < checks.size(); i += 2) {
        const Clock::time_point start = Clock::now();
        checks[i] = run_from_root("mailcheck", {dir / ""});
        seconds[i] = std::chrono::duration<double>(Clock::now() - start).count();
      }
    });
  }
  for (std::thread& t : checkers) t.join();
  checks_done = true;
  for (std::thread& t : writers) t.join();
  kill(reader.pid(), SIGCONT);
  reader.kill_now();

  for (size_t i = 0; i < checks.size(); ++i) {
    SCOPED_TRACE("check " + std::to_string(i));
    EXPECT_EQ(checks[i].status, 0);
    EXPECT_EQ(checks[i].out, kMailWaiting);  // the answer, and no box
    // Far below the lock limit that a wait behind the writers would reach
    // (a guard against such a wait, not a measurement: see the benchmark).
    EXPECT_LT(seconds[i], 4.0);
  }
  for (const std::vector<ProgramResult>& station : deliveries) {
    ASSERT_FALSE(station.empty());
    for (const ProgramResult& r : station) {
      EXPECT_EQ(r.status, 2);
      EXPECT_THAT(r.out, HasSubstr("(error 1332)"));
    }
  }
  // Once the reader is gone, delivering works again, and nothing was lost.
  EXPECT_EQ(
      run_from_root("mbxtool", {"add", path, "mailitem(\"x\",\"\",\"\",\"\",\"\",\"\")", "To ID=X"})
          .status,
      0);
  EXPECT_EQ(run_from_root("mbxtool", {"keys", path, "To ID"}).out, "ANNA\nBEN\nX\n");
  EXPECT_EQ(run_from_root("mbxtool", {"check", path}).out, "ok\n");
}

}  // namespace
}  // namespace mailbox
