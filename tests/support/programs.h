#ifndef TESTS_SUPPORT_PROGRAMS_H_
#define TESTS_SUPPORT_PROGRAMS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The path of a built program: in TEST_BIN_DIR, or, for a test run by hand,
// in bin/ beside the tests' own folder. An absolute path stands as it is.
std::string built_program(const std::string& name);

// Where a started program's standard error goes.
enum class ErrorOutput {
  kApart,       // a pipe of its own, read by err()
  kWithOutput,  // the output's pipe, so the two stand in the order written
};

// A built program started without a terminal: standard input from
// /dev/null (or from the file `input` names), standard output on a pipe.
// Killed on destruction unless waited for.
class ProgramRun {
 public:
  // `program` is a built program's name or a path (built_program).
  // Runs in `dir`, or in the test's own directory when it is "".
  ProgramRun(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir = "", ErrorOutput errors = ErrorOutput::kApart,
             const std::string& input = "");
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Reads the output up to and including the next line feed.
  std::string read_line();

  void kill_now();

  // The process, for signals a test sends it (SIGSTOP, SIGCONT).
  pid_t pid() const { return pid_; }

  // Waits for the end, reading the rest of the output; the exit status, or
  // 128 + the signal that ended it. (Standard error is read after standard
  // output, which is fine for the small error texts of our programs.)
  int wait();

  // Everything read so far.
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool waited_ = false;
  std::string out_;
  std::string err_;
};

struct ProgramResult {
  int status;
  std::string out;
  std::string err;
};

// Runs a program to its end.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& args = {},
                          const std::string& dir = "", ErrorOutput errors = ErrorOutput::kApart,
                          const std::string& input = "");

}  // namespace test_support

#endif  // TESTS_SUPPORT_PROGRAMS_H_
