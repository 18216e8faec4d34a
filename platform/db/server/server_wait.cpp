#include "platform/db/server/server_wait.h"

#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {

struct Failure {
  platform_error error;
  ServerClock::time_point when;
};

// Stations of one process share what they learnt of a server (a test runs
// many at once, in threads).
std::mutex failures_mutex;
std::map<std::string, Failure>& failures() {
  static std::map<std::string, Failure> kept;
  return kept;
}

}  // namespace

bool wait_for_socket(pg_conn* conn, SocketReady ready, ServerClock::time_point until) {
  const short events = ready == SocketReady::read    ? POLLIN
                       : ready == SocketReady::write ? POLLOUT
                                                     : POLLIN | POLLOUT;
  pollfd fd{PQsocket(conn), events, 0};
  if (fd.fd < 0) return true;  // libpq reports the broken link itself
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - ServerClock::now());
    if (left.count() <= 0) return false;
    int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // let libpq find the fault
  }
}

// libpq's cancel request makes a connection of its own and waits, with no
// limit, until the server has read it. It is safe to call in a forked
// child, which is given kCancelWaitLimit and then killed.
void cancel_statement(pg_conn* conn) noexcept {
  PGcancel* cancel = PQgetCancel(conn);
  if (cancel == nullptr) return;
  pid_t child = ::fork();
  if (child == 0) {
    char reason[256];
    PQcancel(cancel, reason, sizeof reason);
    ::_exit(0);
  }
  if (child > 0) {
    const auto give_up = ServerClock::now() + kCancelWaitLimit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (ServerClock::now() >= give_up) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  PQfreeCancel(cancel);
}

std::optional<platform_error> recent_failure(const std::string& uri) {
  std::lock_guard<std::mutex> lock(failures_mutex);
  auto it = failures().find(uri);
  if (it == failures().end()) return std::nullopt;
  if (ServerClock::now() - it->second.when >= kServerWaitLimit) {
    failures().erase(it);
    return std::nullopt;
  }
  return it->second.error;
}

void remember_failure(const std::string& uri, const platform_error& failure) {
  std::lock_guard<std::mutex> lock(failures_mutex);
  failures().insert_or_assign(uri, Failure{failure, ServerClock::now()});
}

}  // namespace platform
