#ifndef TESTS_TOOLS_MBXTOOL_RUN_PROGRAM_H_
#define TESTS_TOOLS_MBXTOOL_RUN_PROGRAM_H_

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// The path of a built program.
inline std::string program_path(const std::string& name) {
  const char* dir = std::getenv("TEST_BIN_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

// A built program running with its standard output and error on pipes.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args) {
    if (pipe(out_) != 0 || pipe(err_) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(out_[1], 1);
      dup2(err_[1], 2);
      for (int fd : {out_[0], out_[1], err_[0], err_[1]}) close(fd);
      std::vector<char*> argv;
      std::string path = program_path(program);
      argv.push_back(path.data());
      std::vector<std::string> copies = args;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(out_[1]);
    close(err_[1]);
  }

  ~RunningProgram() {
    if (!waited_) {
      kill(pid_, SIGKILL);
      wait();
    }
    close(out_[0]);
    close(err_[0]);
  }

  // Reads standard output up to and including the next line feed.
  std::string read_line() {
    std::string line;
    char c;
    while (read(out_[0], &c, 1) == 1) {
      line += c;
      if (c == '\n') break;
    }
    return line;
  }

  void kill_now() { kill(pid_, SIGKILL); }

  // Waits for the end; the exit status, or 128 + the signal that ended it.
  // Collects what is left of both outputs.
  int wait() {
    out_text_ += drain(out_[0]);
    err_text_ += drain(err_[0]);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
    }
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  const std::string& out() const { return out_text_; }
  const std::string& err() const { return err_text_; }

 private:
  static std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

  int out_[2] = {-1, -1};
  int err_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool waited_ = false;
  std::string out_text_;
  std::string err_text_;
};

struct ProgramResult {
  int status;
  std::string out;
  std::string err;
};

// Runs a program to its end. (Its error output is read after its standard
// output, which is fine for the small error texts of our programs.)
inline ProgramResult run_program(const std::string& program, const std::vector<std::string>& args) {
  RunningProgram running(program, args);
  int status = running.wait();
  return {status, running.out(), running.err()};
}

}  // namespace platform

#endif  // TESTS_TOOLS_MBXTOOL_RUN_PROGRAM_H_
