#ifndef BENCH_MAILBOX_PROCESS_RUN_H_
#define BENCH_MAILBOX_PROCESS_RUN_H_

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

// Runs `command` (sought on PATH) with standard input from `input` (""
// for /dev/null) and its output thrown away, and waits for it.
RunCost run_process(const std::vector<std::string>& command, const std::string& input = "");

// The median of the values (which it reorders).
double median(std::vector<double> values);

// The folder beside the benchmark programs (ending in "/").
std::string bench_dir();

}  // namespace bench

#endif  // BENCH_MAILBOX_PROCESS_RUN_H_
