/*
 * Runs whole programs and measures what each cost, for the benchmarks to compare. A command is
 * spawned with its streams redirected, then reaped with wait4, which hands back the exit status
 * and the CPU times together. Runs are judged by their status, collected in vectors and reduced to
 * medians. Service uses the same path to start and stop a script around its own lifetime.
 */
#include "bench/mailbox/process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/files/file_ops.h"

extern char** environ;

namespace bench {

namespace {

double ms(const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }

}  // namespace

pid_t start_process(const std::vector<std::string>& command, const std::string& input) {
  // posix_spawnp takes pointers to writable characters, so argv points into these copies, which
  // must stay alive and unchanged until the spawn returns.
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
  pid_t pid = -1;
  int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

// A child killed by SIGKILL (9) gives 128 + 9 = 137.
int exit_status(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

RunCost run_process(const std::vector<std::string>& command, const std::string& input) {
  RunCost cost;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = start_process(command, input);
  // Nothing was spawned, so there is nothing to wait for; cost keeps its default status of 127.
  if (pid < 0) return cost;
  int status = 0;
  struct rusage usage = {};
  // A signal can interrupt wait4 with -1, so it is asked again until the child is reaped.
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  cost.wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  cost.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  cost.status = exit_status(status);
  return cost;
}

bool failed(const RunCost& run, const std::string& what) {
  if (run.status == 0) return false;
  std::fprintf(stderr, "%s failed (status %d)\n", what.c_str(), run.status);
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // An even count takes the upper of the two middle values: 1, 2, 3, 4 gives index 2, so 3. No
  // values give 0.
  return values.empty() ? 0 : values[values.size() / 2];
}

Medians medians(const std::vector<RunCost>& runs) {
  std::vector<double> wall, cpu;
  for (const RunCost& r : runs) {
    wall.push_back(r.wall_ms);
    cpu.push_back(r.cpu_ms);
  }
  // Each median is found separately, so the two may come from different runs.
  return {median(wall), median(cpu)};
}

bool interleaved(const std::vector<std::string>& a, const std::vector<std::string>& b, int rounds,
                 std::vector<RunCost>* a_runs, std::vector<RunCost>* b_runs) {
  for (int round = 0; round < rounds; ++round) {
    a_runs->push_back(run_process(a));
    if (failed(a_runs->back(), a[0])) return false;
    b_runs->push_back(run_process(b));
    if (failed(b_runs->back(), b[0])) return false;
  }
  return true;
}

std::string bench_dir() { return platform::program_path().value_or("./"); }

std::string psql() {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
    if (std::filesystem::exists(std::string(dir) + "psql")) return std::string(dir) + "psql";
  }
  return "psql";
}

// dir_ stays empty when no folder could be made, and the destructor then skips the stop. A failed
// start leaves dir_ set, so the stop script still runs.
Service::Service(std::string script, const std::vector<std::string>& args)
    : script_(std::move(script)) {
  char pattern[] = "/tmp/textforms-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  dir_ = pattern;
  std::vector<std::string> start = {script_, "start", dir_};
  start.insert(start.end(), args.begin(), args.end());
  running_ = !failed(run_process(start), script_ + " start");
}

Service::~Service() {
  if (!dir_.empty()) run_process({script_, "stop", dir_});
}

std::string Service::uri(const std::string& database, const std::string& options) const {
  // options is appended straight after the host parameter, so it must bring its own leading "&".
  return "postgresql:///" + database + "?host=" + dir_ + options;
}

}  // namespace bench
