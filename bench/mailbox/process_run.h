#ifndef BENCH_MAILBOX_PROCESS_RUN_H_
#define BENCH_MAILBOX_PROCESS_RUN_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// One whole-process run: its exit status (128 + signal, 127 when it could
// not be started), its wall time and the CPU time (user and system) it and
// its children used.
struct RunCost {
  int status = 127;
  double wall_ms = 0;
  double cpu_ms = 0;
};

// Starts `command` (sought on PATH) with standard input from `input` (""
// for /dev/null) and its output thrown away, without waiting; -1 when it
// cannot be started.
pid_t start_process(const std::vector<std::string>& command, const std::string& input = "");

// The exit status of a waited-for child as RunCost counts it.
int exit_status(int wait_status);

// Runs `command` as start_process does, and waits for it.
RunCost run_process(const std::vector<std::string>& command, const std::string& input = "");

// True, after saying "WHAT failed (status N)" on standard error, when the
// run did not end with status 0.
bool failed(const RunCost& run, const std::string& what);

// The median of the values (which it reorders).
double median(std::vector<double> values);

// The medians of the runs' wall and CPU times.
struct Medians {
  double wall = 0;
  double cpu = 0;
};
Medians medians(const std::vector<RunCost>& runs);

// A and B in turn, `rounds` times each, the runs appended to `a_runs` and
// `b_runs`; false (the failure said) as soon as one fails.
bool interleaved(const std::vector<std::string>& a, const std::vector<std::string>& b, int rounds,
                 std::vector<RunCost>* a_runs, std::vector<RunCost>* b_runs);

// The folder beside the benchmark programs (ending in "/").
std::string bench_dir();

// The psql program of the machine's PostgreSQL client.
std::string psql();

// A service started for the run by `SCRIPT start DIR ARGS...` in a fresh
// folder under /tmp, and stopped by `SCRIPT stop DIR` when it goes (the
// tests' server and pooler scripts).
class Service {
 public:
  explicit Service(std::string script, const std::vector<std::string>& args = {});
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  bool running() const { return running_; }
  const std::string& dir() const { return dir_; }
  // The URI of `database` through the socket in the folder, with `options`
  // (such as "&port=6432") after the host.
  std::string uri(const std::string& database, const std::string& options = "") const;

 private:
  std::string script_;
  std::string dir_;
  bool running_ = false;
};

}  // namespace bench

#endif  // BENCH_MAILBOX_PROCESS_RUN_H_
