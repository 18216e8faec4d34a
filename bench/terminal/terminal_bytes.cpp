// What the terminal console sends, measured on the built programs under a
// pseudo-terminal of 80 x 25: the time from start to the first complete screen
// of formdraw's main menu, the bytes of that screen, the bytes of one Down in
// the menu, the bytes of one character typed into a window, and how often an
// idle formdraw wakes and the processor time it uses. With a second formdraw
// (an older build, say) its first screens are measured too, in the same
// runs, and the first screen's goals are checked against it.
//   terminal_bytes FORMDRAW CONSOLE_PROBE [OTHER_FORMDRAW]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Program {
  pid_t pid = -1;
  int fd = -1;
  Clock::time_point started;
};

Program start(const std::vector<std::string>& argv, const char* term) {
  Program p;
  struct winsize size = {25, 80, 0, 0};
  p.started = Clock::now();
  p.pid = forkpty(&p.fd, nullptr, nullptr, &size);
  if (p.pid == 0) {
    setenv("TERM", term, 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return p;
}

// Reads until the program has been quiet for `quiet`; the time of the last byte.
std::string read_until_quiet(const Program& p, milliseconds quiet, Clock::time_point* last) {
  std::string out;
  *last = Clock::now();
  for (;;) {
    pollfd fd = {p.fd, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) return out;
    char buf[65536];
    ssize_t n = read(p.fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
    *last = Clock::now();
  }
}

std::string read_until_quiet(const Program& p) {
  Clock::time_point last;
  return read_until_quiet(p, milliseconds(150), &last);
}

void stop(Program& p) {
  kill(p.pid, SIGTERM);
  waitpid(p.pid, nullptr, 0);
  close(p.fd);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  long ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());
  }
  return ticks;
}

// The first screen's median bytes, or -1 when it did not show.
double measure_formdraw(const std::string& formdraw, const char* term) {
  std::vector<double> start_ms, screen_bytes, down_bytes;
  for (int run = 0; run < 10; ++run) {
    Program p = start({formdraw}, term);
    Clock::time_point last;
    std::string first = read_until_quiet(p, milliseconds(300), &last);
    if (first.find("Edit layout definition file") == std::string::npos) {
      std::printf("formdraw (%s): no main menu on the screen\n", term);
      stop(p);
      return -1;
    }
    start_ms.push_back(std::chrono::duration<double, std::milli>(last - p.started).count());
    screen_bytes.push_back(static_cast<double>(first.size()));
    for (const char* key : {"\x1b[B", "\x1b[B", "\x1b[A", "\x1b[B"}) {
      if (write(p.fd, key, 3) != 3) break;
      down_bytes.push_back(static_cast<double>(read_until_quiet(p).size()));
    }
    stop(p);
  }
  std::printf(
      "formdraw, TERM=%-14s first complete screen %6.1f ms, %5.0f bytes; "
      "one menu step %3.0f bytes (max %3.0f)\n",
      term, median(start_ms), median(screen_bytes), median(down_bytes),
      *std::max_element(down_bytes.begin(), down_bytes.end()));
  return median(screen_bytes);
}

// Times the process was woken (context switches, voluntary or not).
long wakeups(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long n = 0;
  while (std::getline(status, line)) {
    if (line.starts_with("voluntary_ctxt_switches:") ||
        line.starts_with("nonvoluntary_ctxt_switches:")) {
      n += std::atol(line.c_str() + line.find(':') + 1);
    }
  }
  return n;
}

// An idle formdraw in its main menu, with the mouse on (as by default) and
// off: how often it wakes and how much processor time it takes over 10 s.
void measure_idle(const std::string& formdraw) {
  for (const char* mouse : {"on", "off"}) {
    setenv("TEXTFORMS_MOUSE", mouse, 1);
    Program p = start({formdraw}, "tmux-256color");
    unsetenv("TEXTFORMS_MOUSE");
    read_until_quiet(p);
    const long cpu_before = cpu_ticks(p.pid);
    const long woken_before = wakeups(p.pid);
    const int seconds = 10;
    auto until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until) read_until_quiet(p);
    const long woken = wakeups(p.pid) - woken_before;
    const double cpu_ms = 1000.0 * static_cast<double>(cpu_ticks(p.pid) - cpu_before) /
                          static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf(
        "formdraw idle in its main menu, mouse %-3s: %ld wake-ups and %.0f ms of "
        "processor time in %d s\n",
        mouse, woken, cpu_ms, seconds);
    stop(p);
  }
}

void measure_typing(const std::string& probe) {
  Program p = start({probe, "typing"}, "tmux-256color");
  read_until_quiet(p);
  std::vector<double> bytes;
  for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789")) {
    if (write(p.fd, &c, 1) != 1) break;
    bytes.push_back(static_cast<double>(read_until_quiet(p).size()));
  }
  std::printf("one character typed into a window: %.0f bytes (max %.0f)\n", median(bytes),
              *std::max_element(bytes.begin(), bytes.end()));
  stop(p);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: terminal_bytes FORMDRAW CONSOLE_PROBE [OTHER_FORMDRAW]\n");
    return 2;
  }
  // The first screen on a slow line: at most this many bytes on vt100 (one
  // second at 9,600 baud), and on every terminal no more than the other
  // formdraw's.
  constexpr double kVt100Goal = 1000;
  bool met = true;
  for (const char* term : {"tmux-256color", "xterm-256color", "screen", "linux", "vt100"}) {
    const double bytes = measure_formdraw(argv[1], term);
    if (std::string(term) == "vt100") {
      std::printf("  first screen on vt100 at most %.0f bytes: %s\n", kVt100Goal,
                  bytes >= 0 && bytes <= kVt100Goal ? "met" : "MISSED");
      met = met && bytes >= 0 && bytes <= kVt100Goal;
    }
    if (argc == 4) {
      std::printf("  other: ");
      const double other = measure_formdraw(argv[3], term);
      std::printf("  first screen no more than the other's: %s\n",
                  bytes >= 0 && bytes <= other ? "met" : "MISSED");
      met = met && bytes >= 0 && bytes <= other;
    }
  }
  measure_idle(argv[1]);
  measure_typing(argv[2]);
  std::printf("\n%s\n", met ? "every goal met" : "some goal MISSED (see above)");
  return 0;
}
