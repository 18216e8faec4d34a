/*
 * Keeps the terminal's modes and a leave sequence in fixed storage, so that a signal handler can
 * put both back with write and tcsetattr alone. Clearing g_armed makes the restore happen at most
 * once per arm(), whether the handler, finish_end_signal() or hang_up() gets there first. One pipe
 * carries both size changes and deferred end signals to the poll loops, so whoever is woken by it
 * must also ask end_signal_pending().
 */
#include "platform/console/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace platform {
namespace terminal_guard {

namespace {

constexpr std::array<int, 5> kEndSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT};

// Read by the handlers: fixed storage, written only with signals blocked.
volatile sig_atomic_t g_armed = 0;
int g_fd = -1;
struct termios g_saved;
bool g_have_saved = false;
char g_sequence[512];
size_t g_sequence_length = 0;
int g_resize_pipe[2] = {-1, -1};
// Set while last words wait for SIGTERM, SIGHUP and SIGINT; the signal that
// came.
volatile sig_atomic_t g_defer_end = 0;
volatile sig_atomic_t g_pending_end = 0;

void write_all(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// The flag is cleared before the write, so an end signal that interrupts the handler here does not
// restore a second time. Callers outside the handler block signals around this.
void restore_now() {
  if (!g_armed) return;
  g_armed = 0;
  write_all(g_fd, g_sequence, g_sequence_length);
  if (g_have_saved) tcsetattr(g_fd, TCSANOW, &g_saved);
}

void wake_input() {
  char c = 1;
  if (g_resize_pipe[1] >= 0) {
    ssize_t ignored = write(g_resize_pipe[1], &c, 1);
    (void)ignored;
  }
}

void on_end_signal(int sig) {
  int saved_errno = errno;
  // Only the first signal waits: after a SIGTERM is noted, a SIGINT falls through and ends the
  // program here. SIGQUIT and SIGABRT are not deferred.
  if (g_defer_end && g_pending_end == 0 && (sig == SIGTERM || sig == SIGHUP || sig == SIGINT)) {
    g_pending_end = sig;
    wake_input();
    errno = saved_errno;
    return;
  }
  restore_now();
  signal(sig, SIG_DFL);
  errno = saved_errno;
  // The signal is blocked while its own handler runs, so this one stays pending and takes the
  // default action once the handler returns.
  raise(sig);
}

void on_resize(int) {
  int saved_errno = errno;
  wake_input();
  errno = saved_errno;
}

// Only ever touched on the program's own thread.
std::function<void()>& last_words() {
  static std::function<void()> words;
  return words;
}

// The stored function is emptied before the call, so the words run once even if they lead back
// here. With deferral off, a signal that comes while they run ends the program at once.
void say_last_words() {
  std::function<void()> words = std::move(last_words());
  last_words() = nullptr;
  g_defer_end = 0;
  if (words) words();
}

class SignalBlock {
 public:
  SignalBlock() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void ensure_resize_pipe() {
  if (g_resize_pipe[0] >= 0) return;
  if (pipe(g_resize_pipe) != 0) return;
  // Non-blocking at both ends: a full pipe cannot stall the handler, and the drain loop in
  // take_resize() stops when the pipe is empty.
  for (int fd : g_resize_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_resize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
}

}  // namespace

void arm(int fd, std::string_view restore_sequence) {
  SignalBlock block;
  g_fd = fd;
  g_have_saved = tcgetattr(fd, &g_saved) == 0;
  g_sequence_length = std::min(restore_sequence.size(), sizeof g_sequence);
  std::memcpy(g_sequence, restore_sequence.data(), g_sequence_length);
  g_armed = 1;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_end_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kEndSignals) sigaction(sig, &sa, nullptr);
  ensure_resize_pipe();
}

void set_restore_sequence(std::string_view restore_sequence) {
  SignalBlock block;
  g_sequence_length = std::min(restore_sequence.size(), sizeof g_sequence);
  std::memcpy(g_sequence, restore_sequence.data(), g_sequence_length);
}

void disarm() {
  SignalBlock block;
  g_armed = 0;
  for (int sig : kEndSignals) signal(sig, SIG_DFL);
}

int resize_fd() {
  ensure_resize_pipe();
  return g_resize_pipe[0];
}

bool take_resize() {
  bool any = false;
  char buf[64];
  while (g_resize_pipe[0] >= 0 && read(g_resize_pipe[0], buf, sizeof buf) > 0) any = true;
  return any;
}

void sleep_ms(long ms, const std::function<void()>& on_resize) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    pollfd fd = {resize_fd(), POLLIN, 0};
    // A signal can make poll fail early; the time left is then worked out again from the fixed
    // end, so interruptions do not lengthen the sleep. A deferred end signal also fills the pipe,
    // so on_resize runs for it too.
    if (poll(&fd, 1, static_cast<int>(left)) > 0 && take_resize()) on_resize();
  }
}

void set_last_words(std::function<void()> words) {
  last_words() = std::move(words);
  g_defer_end = last_words() ? 1 : 0;
}

bool end_signal_pending() { return g_pending_end != 0; }

void finish_end_signal() {
  const int sig = g_pending_end;
  say_last_words();
  {
    SignalBlock block;
    restore_now();
  }
  signal(sig, SIG_DFL);
  raise(sig);
  // Reached only if raise() returns, for instance with the signal blocked; SIGTERM (15) then gives
  // exit status 143.
  _exit(128 + sig);
}

void hang_up() {
  say_last_words();
  {
    SignalBlock block;
    restore_now();
  }
  signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

}  // namespace terminal_guard
}  // namespace platform
