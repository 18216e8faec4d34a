#ifndef TESTS_MAILBOX_PROGRAM_RUN_H_
#define TESTS_MAILBOX_PROGRAM_RUN_H_

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace mailbox {

// The path of a built program.
inline std::string built_program(const std::string& name) {
  const char* dir = std::getenv("TEST_BIN_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

// A built program started in a directory, without a terminal: standard
// input from /dev/null, standard output and error together on one pipe.
class ProgramRun {
 public:
  ProgramRun(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::string path = built_program(program);
    std::vector<std::string> copies = args;
    std::vector<char*> argv{path.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDONLY);
      if (null < 0 || chdir(dir.c_str()) != 0) _exit(126);
      dup2(null, 0);
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      close(null);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_fd_ = fds[0];
  }

  ~ProgramRun() {
    if (!waited_) {
      kill(pid_, SIGKILL);
      wait();
    }
    close(out_fd_);
  }

  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Reads the output up to and including the next line feed.
  std::string read_line() {
    std::string line;
    char c;
    while (read(out_fd_, &c, 1) == 1) {
      line += c;
      if (c == '\n') break;
    }
    out_ += line;
    return line;
  }

  // Waits for the end, reading the rest of the output; the exit status, or
  // 128 + the signal that ended it.
  int wait() {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out_fd_, buffer, sizeof buffer)) > 0) out_.append(buffer, n);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
    }
    waited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  const std::string& out() const { return out_; }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  bool waited_ = false;
  int status_ = -1;
  std::string out_;
};

struct ProgramResult {
  int status;
  std::string out;
};

inline ProgramResult run_program_in(const std::string& dir, const std::string& program,
                                    const std::vector<std::string>& args = {}) {
  ProgramRun run(program, args, dir);
  int status = run.wait();
  return {status, run.out()};
}

}  // namespace mailbox

#endif  // TESTS_MAILBOX_PROGRAM_RUN_H_
