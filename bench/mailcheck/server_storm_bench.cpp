// A mail check on a server mailbox beside the least a client can do, and a
// crowd of them at once:
// - the socket writes of one check (strace counts its sendto calls; a
//   connection writes its start-up and, at the end, its farewell), beside a
//   minimal libpq client that connects and runs the check's point query;
// - the time of both as whole processes, medians of interleaved runs (goal:
//   the check within 1.3 times the minimal client);
// - 300 checks started at once against a server of max_connections=100,
//   directly and through pgbouncer in transaction mode: how many answered
//   right, wrong, with an error box (mailcheck_probe's exit statuses 0, 3
//   and 4) or failed otherwise, and the median and worst time.
// The server and the pooler are started for the run (the tests' scripts) and
// stopped at the end. Argument: the number of rounds of the timing (100).
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/mailbox/process_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCrowd = 300;
constexpr const char kUser[] = "BEN";

using bench::median;
using bench::run_process;

bool ok(const std::vector<std::string>& command) {
  return !bench::failed(run_process(command), command[0]);
}

// A folder with the vq-misc.cfg that names `uri` and the user.
std::string settings_for(const std::string& name, const std::string& uri) {
  std::string dir = std::filesystem::absolute("bench-data/server-storm-" + name);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/vq-misc.cfg", std::ios::binary)
      << "miscell_vars(1,78,1,\"" << uri << "\",\"" << kUser << "\",\"\")\r\n";
  return dir;
}

// The sendto calls of one run of `command` (strace -f), or -1.
int socket_writes(const std::vector<std::string>& command) {
  const std::string log = std::filesystem::absolute("bench-data/server-storm-strace.log");
  std::vector<std::string> traced = {"strace", "-f", "-qq", "-e", "trace=sendto", "-o", log};
  traced.insert(traced.end(), command.begin(), command.end());
  if (run_process(traced).status != 0) return -1;
  std::ifstream in(log);
  int writes = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("sendto(") != std::string::npos) ++writes;
  }
  return writes;
}

struct Crowd {
  std::map<int, int> statuses;  // exit status -> how many
  std::vector<double> wall_ms;
};

// kCrowd runs of `command` started at once; each one's time from its start
// to its end.
Crowd crowd(const std::vector<std::string>& command) {
  Crowd out;
  std::map<pid_t, Clock::time_point> started;
  for (int i = 0; i < kCrowd; ++i) {
    Clock::time_point at = Clock::now();
    pid_t pid = bench::start_process(command);
    if (pid < 0) {
      ++out.statuses[127];
      continue;
    }
    started[pid] = at;
  }
  while (!started.empty()) {
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) break;
    auto it = started.find(pid);
    if (it == started.end()) continue;
    out.wall_ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - it->second).count());
    ++out.statuses[bench::exit_status(status)];
    started.erase(it);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: server_storm_bench [ROUNDS]\n");
    return 2;
  }
  const std::string here = bench::bench_dir();
  const std::string bin = here + "../bin/";
  // The server of the run (max_connections=100), and a pooler in front of it.
  setenv("TEXTFORMS_PG_MAX_CONNECTIONS", "100", 1);
  bench::Service server(TEXTFORMS_SERVER_SCRIPT);
  if (!server.running()) return 1;
  bench::Service pooler(TEXTFORMS_POOLER_SCRIPT, {server.dir()});
  if (!pooler.running()) return 1;
  const std::string database = "storm";
  const std::string uri = server.uri(database);
  if (!ok({bench::psql(), "-X", "-q", server.uri("postgres"), "-c",
           "CREATE DATABASE " + database}) ||
      !ok({bin + "mbxtool", "create", uri}) ||
      !ok({bin + "mbxtool", "add", uri, "mailitem(\"m1\",\"R897\",\"BEN\",\"Subject\",\"\",\"\")",
           std::string("To ID=") + kUser})) {
    return 1;
  }
  const std::vector<std::string> check = {here + "mailcheck_probe", settings_for("direct", uri)};
  const std::vector<std::string> pooled_check = {
      here + "mailcheck_probe", settings_for("pooled", pooler.uri(database, "&port=6432"))};
  const std::vector<std::string> minimal = {
      here + "minimal_pq_check", uri,
      "SELECT key, record FROM mailbox.keys WHERE idx = (SELECT id FROM mailbox.indexes"
      " WHERE name = convert_to('To ID', 'UTF8')) AND key = convert_to('" +
          std::string(kUser) + "', 'UTF8') ORDER BY record LIMIT 1"};
  if (run_process(check).status != 0 || run_process(pooled_check).status != 0 ||
      run_process(minimal).status != 0) {
    std::fprintf(stderr, "a check found no mail\n");
    return 1;
  }

  // A connection writes its start-up and its farewell: the rest are round
  // trips.
  const int ours = socket_writes(check);
  const int theirs = socket_writes(minimal);
  std::printf("socket writes of one run (sendto): mail check %d, minimal client %d\n", ours,
              theirs);
  std::printf(
      "round trips after connecting: mail check %d, minimal client %d (goal: at most 3: %s)\n",
      ours - 2, theirs - 2, ours - 2 <= 3 ? "met" : "MISSED");

  std::vector<double> our_ms, their_ms;
  for (int round = 0; round < rounds; ++round) {
    our_ms.push_back(run_process(check).wall_ms);
    their_ms.push_back(run_process(minimal).wall_ms);
  }
  const double ratio = median(our_ms) / median(their_ms);
  std::printf(
      "whole processes, medians of %d interleaved runs: mail check %.2f ms, minimal client %.2f "
      "ms, ratio %.2f (goal: within 1.3: %s)\n",
      rounds, median(our_ms), median(their_ms), ratio, ratio <= 1.3 ? "met" : "MISSED");

  std::printf("%d checks at once against max_connections=100 (time of each from its start):\n",
              kCrowd);
  std::printf("%-22s %6s %6s %6s %7s %10s %10s\n", "", "right", "wrong", "box", "failed",
              "median ms", "worst ms");
  for (const auto& [name, command] :
       {std::pair{"direct", check}, std::pair{"pgbouncer transaction", pooled_check}}) {
    Crowd c = crowd(command);
    int failed = 0;
    for (const auto& [status, count] : c.statuses) {
      if (status != 0 && status != 3 && status != 4) failed += count;
    }
    std::printf("%-22s %6d %6d %6d %7d %10.1f %10.1f\n", name, c.statuses[0], c.statuses[3],
                c.statuses[4], failed, median(c.wall_ms),
                c.wall_ms.empty() ? 0 : *std::max_element(c.wall_ms.begin(), c.wall_ms.end()));
  }
  return 0;
}
