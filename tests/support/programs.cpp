/*
 * Starts a program with fork and execv, collects its output through pipes and turns its end into
 * one status number. run_program does all of this in one call; a ProgramRun also lets a test read
 * lines or kill the program midway. read_line and wait both add to out_.
 */
#include "tests/support/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace test_support {

namespace {

// Ends when no process holds the write end any more.
void append_all(int fd, std::string* text) {
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(n));
}

}  // namespace

std::string built_program(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (const char* dir = std::getenv("TEST_BIN_DIR")) return std::string(dir) + "/" + name;
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string tests_dir(self, n > 0 ? static_cast<size_t>(n) : 0);
  // For example, /b/tests/t gives /b/tests/../bin/keyshow.
  return tests_dir.substr(0, tests_dir.rfind('/')) + "/../bin/" + name;
}

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir, ErrorOutput errors, const std::string& input) {
  // Close-on-exec, so that programs other threads start meanwhile do not
  // hold these pipes open.
  int out[2];
  int err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || (errors == ErrorOutput::kApart && pipe2(err, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe failed");
  }
  const int err_target = errors == ErrorOutput::kApart ? err[1] : out[1];
  // Everything the child needs is made before the fork: after it, in a test
  // with threads, the child may only make async-signal-safe calls.
  std::string path = built_program(program);
  // execv wants writable strings, so argv points into these copies, which must not change before
  // the exec.
  std::vector<std::string> copies = args;
  std::vector<char*> argv{path.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Opened before chdir, so a relative input path counts from the test's directory, not from
    // dir.
    int null = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY | O_CLOEXEC);
    if (null < 0 || (!dir.empty() && chdir(dir.c_str()) != 0)) _exit(126);
    // The copies made by dup2 are not close-on-exec, so they alone stay open in the program.
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err_target, 2);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // If the parent kept its write ends, its reads would never reach the end.
  close(out[1]);
  out_fd_ = out[0];
  if (err[1] >= 0) close(err[1]);
  err_fd_ = err[0];
}

ProgramRun::~ProgramRun() {
  if (!waited_) {
    // Killed first, because wait() reads until the output closes.
    kill_now();
    wait();
  }
  close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

std::string ProgramRun::read_line() {
  std::string line;
  char c;
  // Read byte by byte, so nothing after the line feed is taken from the pipe.
  while (read(out_fd_, &c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  out_ += line;
  return line;
}

void ProgramRun::kill_now() { kill(pid_, SIGKILL); }

int ProgramRun::wait() {
  // Read before waitpid: a program blocked on a full pipe would never end.
  append_all(out_fd_, &out_);
  if (err_fd_ >= 0) append_all(err_fd_, &err_);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  // A program ended by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& dir, ErrorOutput errors, const std::string& input) {
  ProgramRun run(program, args, dir, errors, input);
  int status = run.wait();
  return {status, run.out(), run.err()};
}

}  // namespace test_support
