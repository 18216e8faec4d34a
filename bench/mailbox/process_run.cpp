/*
 * Starts a command as a child process, waits for it and returns its status and costs. The clock
 * runs from just before the spawn until the wait returns, so program start-up counts, while CPU
 * time comes from the usage wait4 reports for that child. The median helper reduces many such runs
 * to one figure.
 */
#include "bench/mailbox/process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/files/file_ops.h"

extern char** environ;

namespace bench {

namespace {

double ms(const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }

}  // namespace

RunCost run_process(const std::vector<std::string>& command, const std::string& input) {
  // argv points into these copies, since posix_spawnp takes non-const strings, so they must
  // outlive the call.
  std::vector<std::string> copies = command;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  RunCost cost;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return cost;
  int status = 0;
  struct rusage usage = {};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  cost.wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  cost.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  // A child killed by signal 9 gives 137.
  cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return cost;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // An even count takes the upper middle value: 1, 2, 3, 4 gives 3.
  return values.empty() ? 0 : values[values.size() / 2];
}

std::string bench_dir() { return platform::program_path().value_or("./"); }

}  // namespace bench
