// The bytes one typed character sends to the terminal: formdraw runs on a
// pseudo-terminal, its layout editor is opened, and every character typed
// into the form is measured as the output it causes, up to the moment the
// program waits again. Usage: layout_editor_bytes path/to/formdraw

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kQuietMs = 300;
constexpr int kCharacters = 40;

// Everything the program writes until it has been quiet for kQuietMs.
std::string read_until_quiet(int fd) {
  std::string out;
  char buf[4096];
  while (true) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, kQuietMs) <= 0) return out;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
  }
}

std::string printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      s += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      s += hex;
    } else {
      s.push_back(static_cast<char>(c));
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s path/to/formdraw\n", argv[0]);
    return 2;
  }
  // The program runs in a folder of its own: its path must not be relative.
  char* program = realpath(argv[1], nullptr);
  if (program == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  char dir[] = "/tmp/formdraw-bytes-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 2;
  winsize size{25, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return 2;
  if (pid == 0) {
    if (chdir(dir) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (read_until_quiet(master).empty()) {
    std::fprintf(stderr, "%s shows nothing\n", program);
    return 2;
  }
  if (write(master, "\r", 1) != 1) return 2;  // "Define screen layout"
  read_until_quiet(master);

  std::vector<size_t> counts;
  std::string sample;
  for (int i = 0; i < kCharacters; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    if (write(master, &c, 1) != 1) return 2;
    std::string out = read_until_quiet(master);
    counts.push_back(out.size());
    if (i == kCharacters / 2) sample = out;
  }
  // Esc leaves the editor (and any setup question after it), then the menu.
  for (int i = 0; i < 6 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
    if (write(master, "\x1b", 1) != 1) break;
    read_until_quiet(master);
  }
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  rmdir(dir);

  size_t total = 0;
  for (size_t n : counts) total += n;
  std::printf("layout editor, one typed character: %d characters typed on a form row\n",
              kCharacters);
  std::printf("  bytes sent to the terminal: min %zu, mean %.1f, max %zu (goal: at most 60)\n",
              *std::min_element(counts.begin(), counts.end()),
              static_cast<double>(total) / static_cast<double>(counts.size()),
              *std::max_element(counts.begin(), counts.end()));
  std::printf("  character %d sent: %s\n", kCharacters / 2 + 1, printable(sample).c_str());
  return *std::max_element(counts.begin(), counts.end()) <= 60 ? 0 : 1;
}
