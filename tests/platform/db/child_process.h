#ifndef TESTS_PLATFORM_DB_CHILD_PROCESS_H_
#define TESTS_PLATFORM_DB_CHILD_PROCESS_H_

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <stdexcept>

namespace platform {

// Another process, forked to run `body`, which tells the parent through
// `ready` (ChildProcess::signal_ready) when it has got where the test wants
// it, and waits in turn for the parent's go. Its exit status is body's result; an exception
// gives 99.
class ChildProcess {
 public:
  using Body = std::function<int(ChildProcess& self)>;

  explicit ChildProcess(const Body& body) {
    if (pipe(pipe_) != 0 || pipe(go_) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      close(pipe_[0]);
      close(go_[1]);
      int status = 99;
      try {
        status = body(*this);
      } catch (...) {
      }
      _exit(status);
    }
    close(pipe_[1]);
    close(go_[0]);
  }

  ~ChildProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      wait();
    }
    close(pipe_[0]);
    close(go_[1]);
  }

  // In the child: lets the parent's wait_ready return.
  void signal_ready() {
    char c = 'r';
    if (write(pipe_[1], &c, 1) != 1) _exit(98);
  }

  // In the parent: false when the child ended without signalling.
  bool wait_ready() {
    char c;
    return read(pipe_[0], &c, 1) == 1;
  }

  // In the parent: lets the child's wait_for_go return.
  void go() {
    char c = 'g';
    if (write(go_[1], &c, 1) != 1) throw std::runtime_error("child gone");
  }

  // In the child: waits for the parent's go.
  void wait_for_go() {
    char c;
    if (read(go_[0], &c, 1) != 1) _exit(97);
  }

  void kill_now() { kill(pid_, SIGKILL); }
  void send(int signal) { kill(pid_, signal); }

  // The exit status, or 128 + the signal that ended it.
  int wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
    }
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  int pipe_[2] = {-1, -1};  // child to parent
  int go_[2] = {-1, -1};    // parent to child
  pid_t pid_ = -1;
  bool waited_ = false;
};

}  // namespace platform

#endif  // TESTS_PLATFORM_DB_CHILD_PROCESS_H_
