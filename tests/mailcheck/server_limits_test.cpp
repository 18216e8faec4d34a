// How long the built programs wait for a server mailbox's server, and the
// server for them: a server that never answers or stops answering in the
// middle of a check, and a hold that outlasts the server's limit for an
// idle transaction.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/mailbox/mailbox_fixture.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace mailbox {
namespace {

using test_support::ErrorOutput;
using test_support::ProgramRun;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// mailcheck ends within 6 s of its start with a server that cannot be
// reached or hangs, plus its pauses: the no-mail ending's 2.5 s. The slack
// is for a loaded machine.
constexpr double kDeadline = 6.0;
constexpr double kNoMailPause = 2.5;
constexpr double kSlack = 2.0;
// Far beyond any of that: a program still running then hangs.
constexpr auto kHangGuard = std::chrono::seconds(60);

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for `run` to end, killing it once kHangGuard has passed.
int wait_guarded(ProgramRun& run) {
  const pid_t pid = run.pid();
  std::atomic<bool> ended{false};
  std::thread guard([&] {
    const auto give_up = Clock::now() + kHangGuard;
    while (!ended && Clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) ::kill(pid, SIGKILL);
  });
  int status = run.wait();
  ended = true;
  guard.join();
  return status;
}

// A socket that takes connections (the system's queue does) and never
// answers, as a server machine that hangs: on a Unix socket in a folder of
// its own, or on a TCP port of the loopback.
class SilentListener {
 public:
  explicit SilentListener(bool tcp) {
    fd_ = ::socket(tcp ? AF_INET : AF_UNIX, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error("no socket");
    int bound;
    if (tcp) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
      socklen_t size = sizeof address;
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
      uri_ = "postgresql://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/post";
    } else {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = dir_ / ".s.PGSQL.5432";
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
      uri_ = "postgresql:///post?host=" + dir_.path();
    }
    if (bound != 0 || ::listen(fd_, 16) != 0) throw std::runtime_error("cannot listen");
  }
  ~SilentListener() { ::close(fd_); }

  const std::string& uri() const { return uri_; }

 private:
  test_support::TempDir dir_;
  int fd_ = -1;
  std::string uri_;
};

class ServerLimitsTest : public ::testing::Test {
 protected:
  // vq-misc.cfg naming the mailbox and BEN.
  void settings(const std::string& mailbox) {
    write_file(dir_ / "vq-misc.cfg", "miscell_vars(1,78,1,\"" + mailbox + "\",\"BEN\",\"\")\r\n");
  }

  ProgramRun mailcheck() {
    return ProgramRun("mailcheck", {dir_ / ""}, "/", ErrorOutput::kWithOutput);
  }

  test_support::TempDir dir_;
};

// The server is waited for once: the connection gets no answer within the
// deadline, and the steps after it (the re-opening, the read) do not wait
// for it again. The boxes are those of a server that cannot be reached.
TEST_F(ServerLimitsTest, AServerThatNeverAnswersEndsTheCheckWithinTheDeadline) {
  for (bool tcp : {false, true}) {
    SCOPED_TRACE(tcp ? "TCP" : "Unix socket");
    SilentListener silent(tcp);
    settings(silent.uri());
    Clock::time_point start = Clock::now();
    ProgramRun check = mailcheck();
    EXPECT_EQ(wait_guarded(check), 0);
    EXPECT_LT(seconds_since(start), kDeadline + kNoMailPause + kSlack);
    EXPECT_THAT(check.out(),
                HasSubstr("Database error code = 1350\n\n  ERROR! LAN access problem! failed,"));
    EXPECT_THAT(check.out(),
                HasSubstr("Database error code = 1350\n\n  ERROR! Begin Read failed,"));
    EXPECT_THAT(check.out(), HasSubstr("   No mail!\n"));
  }
}

// A server named by a host name whose name service never answers: the
// look-up is part of the one wait. mailcheck runs in a network of its own
// (root only, as CI runs) whose resolver asks an address that the
// loopback swallows without a word, with the resolver's own wait (5 s,
// twice) beyond the deadline.
TEST_F(ServerLimitsTest, ANameServiceThatNeverAnswersEndsTheCheckWithinTheDeadline) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for a network of its own";
  if (test_support::run_program("/usr/bin/unshare", {"--net", "--mount", "true"}).status != 0) {
    GTEST_SKIP() << "this system gives no network of its own (a container without the right)";
  }
  settings("postgresql://mailbox-server.example.test/post");
  test_support::TempDir resolver;
  write_file(resolver / "resolv.conf", "nameserver 10.255.255.1\noptions timeout:5 attempts:2\n");
  const std::string network =
      "ip link set lo up && ip route add default dev lo && mount --bind \"$2\" /etc/resolv.conf"
      " && exec \"$0\" \"$1\"";
  Clock::time_point start = Clock::now();
  ProgramRun check("/usr/bin/unshare",
                   {"--net", "--mount", "sh", "-c", network,
                    test_support::built_program("mailcheck"), dir_ / "", resolver / "resolv.conf"},
                   "/", ErrorOutput::kWithOutput);
  EXPECT_EQ(wait_guarded(check), 0) << check.out();
  EXPECT_LT(seconds_since(start), kDeadline + kNoMailPause + kSlack);
  EXPECT_THAT(check.out(),
              HasSubstr("Database error code = 1350\n\n  ERROR! LAN access problem! failed,"));
  EXPECT_THAT(check.out(), HasSubstr("   No mail!\n"));
  EXPECT_THAT(check.out(), HasSubstr("the name service did not answer"));
}

// The server hangs while mailcheck waits for a held update (its lock is
// tried again every 10 ms, each try a statement): the statement that gets
// no answer is given up and cancelled, the lost link shows, and the server
// is not waited for again.
TEST_F(ServerLimitsTest, AServerThatHangsInTheMiddleEndsTheCheckWithinTheDeadline) {
  test_support::TestServer own;
  test_support::TestDatabase server(own.socket_dir());
  make_mailbox(server.uri(), {"BEN"});
  settings(server.uri());
  ProgramRun holder("mbxtool", {"hold", server.uri(), "30"}, "/", ErrorOutput::kWithOutput);
  ASSERT_EQ(holder.read_line(), "holding\n");
  Clock::time_point start = Clock::now();
  ProgramRun check = mailcheck();
  // Frozen once the check is connected and waits for the lock (a slow start
  // would otherwise meet a frozen server at its connect: 1350, not 1352).
  const std::string connected =
      "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'mailcheck'";
  for (int tries = 0; tries < 400 && server.query(connected) == "0"; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_EQ(server.query(connected), "1");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into its lock wait
  own.freeze(true);
  const int status = wait_guarded(check);
  const double took = seconds_since(start);
  own.freeze(false);
  holder.kill_now();
  EXPECT_EQ(status, 0);
  EXPECT_LT(took, kDeadline + kNoMailPause + kSlack);
  EXPECT_THAT(check.out(),
              HasSubstr("Database error code = 1352\n\n  ERROR! LAN access problem! failed,"));
  EXPECT_THAT(check.out(), HasSubstr("Database error code = 1350\n\n  ERROR! Begin Read failed,"));
  EXPECT_THAT(check.out(), HasSubstr("   No mail!\n"));
}

// A hold for a drill outlasts the server's 15 s limit for a transaction
// that sits idle: the server does not end it, so its lock stays held to
// the end and its commit goes through.
TEST_F(ServerLimitsTest, AHoldPastTheIdleLimitKeepsItsLock) {
  test_support::TestDatabase server;
  make_mailbox(server.uri(), {"BEN"});
  ProgramRun holder("mbxtool", {"hold", server.uri(), "17"}, "/", ErrorOutput::kWithOutput);
  ASSERT_EQ(holder.read_line(), "holding\n");
  std::this_thread::sleep_for(std::chrono::seconds(16));
  EXPECT_EQ(server.query("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"
                         " AND granted AND mode = 'ExclusiveLock' AND database ="
                         " (SELECT oid FROM pg_database WHERE datname = current_database())"),
            "2");  // the mailbox lock and the reading lock (denyall)
  EXPECT_EQ(wait_guarded(holder), 0);
  EXPECT_EQ(holder.out(), "holding\n");
}

}  // namespace
}  // namespace mailbox
