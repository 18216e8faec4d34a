// `scrtool check` as a whole process: on the demo layout and a layout of
// 1,000 records beside a process-start floor (a program that only prints a
// line, linked against the same shared libraries), and on generated layouts
// of 10,000 to 400,000 records for how time and memory grow with the file.
// Each run is fork, exec and wait4: wall time around it, CPU (user + system)
// and peak RSS from the child's rusage. Medians of every figure.
//
// usage: layout_files_bench SCRTOOL FLOOR DEMO_LAYOUT [ROUNDS]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/layout_files/generated_layouts.h"

namespace {

constexpr double kStartGoal = 1.5;     // small layouts: at most this times the floor
constexpr double kDoublingGoal = 2.2;  // time(2N) / time(N) at most
constexpr double kMemoryGoal = 3.0;    // peak RSS less the floor's, per byte of file
constexpr int kMemoryFrom = 100000;    // records; the memory goal holds from here up
const int kScalingSizes[] = {10000, 20000, 25000, 50000, 100000, 200000, 400000};

struct Sample {
  double wall_ms = 0;
  double cpu_ms = 0;
  double rss_kb = 0;
};

double elapsed_ms(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1e3 + (to.tv_nsec - from.tv_nsec) / 1e6;
}

double ms_of(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// One run of the command with its output thrown away; ends the benchmark
// when the command does not succeed.
Sample run_once(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  std::vector<std::string> copies = command;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("layout_files_bench: fork");
    std::exit(1);
  }
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("layout_files_bench: wait4");
      std::exit(1);
    }
  }
  timespec end;
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "layout_files_bench: %s %s failed (status %d)\n", command[0].c_str(),
                 command.back().c_str(), status);
    std::exit(1);
  }
  return {elapsed_ms(start, end), ms_of(usage.ru_utime) + ms_of(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss)};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A command measured, with the medians of its runs.
struct Measured {
  std::string label;
  std::vector<std::string> command;
  long long file_bytes = 0;  // 0: no file
  int records = 0;           // of a generated layout, else 0
  std::vector<Sample> runs;
  Sample median_run() const {
    std::vector<double> wall, cpu, rss;
    for (const Sample& s : runs) {
      wall.push_back(s.wall_ms);
      cpu.push_back(s.cpu_ms);
      rss.push_back(s.rss_kb);
    }
    return {median(wall), median(cpu), median(rss)};
  }
};

bool report_goal(bool met) {
  std::printf("  %s\n", met ? "met" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: layout_files_bench SCRTOOL FLOOR DEMO_LAYOUT [ROUNDS]\n");
    return 2;
  }
  const std::string scrtool = argv[1];
  const std::string floor = argv[2];
  const std::string demo = argv[3];
  const int rounds = argc == 5 ? std::atoi(argv[4]) : 25;
  if (rounds < 1) {
    std::fprintf(stderr, "layout_files_bench: ROUNDS must be at least 1\n");
    return 2;
  }

  layout_bench::WorkDir dir;
  auto check_of = [&](const std::string& label, const std::string& file, int records) {
    return Measured{label,
                    {scrtool, "check", file},
                    static_cast<long long>(std::filesystem::file_size(file)),
                    records,
                    {}};
  };
  std::vector<Measured> all;
  all.push_back({"process-start floor", {floor}, 0, 0, {}});
  all.push_back(check_of("demo layout", demo, 0));
  all.push_back(check_of("1,000 records", layout_bench::generate_layout(dir, 1000), 1000));
  for (int records : kScalingSizes) {
    all.push_back(check_of(std::to_string(records) + " records",
                           layout_bench::generate_layout(dir, records), records));
  }

  // One round untimed (the files come into the page cache), then every
  // round runs each command once, so that a change in the machine's load
  // falls on all of them alike. Each round starts one command further on,
  // so that what a run leaves behind (memory being taken back, cold caches)
  // falls on every command in turn.
  for (Measured& m : all) run_once(m.command);
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < all.size(); ++k) {
      Measured& m = all[(round + k) % all.size()];
      m.runs.push_back(run_once(m.command));
    }
  }

  std::printf("scrtool check, medians of %d runs (CPU: user + system of the whole process)\n\n",
              rounds);
  std::printf("%-22s %12s %10s %10s %14s\n", "", "file bytes", "wall ms", "CPU ms", "peak RSS KB");
  std::vector<Sample> medians;
  for (const Measured& m : all) {
    Sample s = m.median_run();
    medians.push_back(s);
    std::printf("%-22s %12lld %10.2f %10.2f %14.0f\n", m.label.c_str(), m.file_bytes, s.wall_ms,
                s.cpu_ms, s.rss_kb);
  }

  bool met = true;
  const Sample& base = medians[0];
  std::printf("\nagainst the floor (goal: at most %.1fx)\n", kStartGoal);
  for (size_t i = 1; i <= 2; ++i) {
    double wall = medians[i].wall_ms / base.wall_ms;
    double cpu = medians[i].cpu_ms / base.cpu_ms;
    std::printf("  %-20s wall %.2fx, CPU %.2fx", all[i].label.c_str(), wall, cpu);
    met = report_goal(wall <= kStartGoal && cpu <= kStartGoal) && met;
  }

  std::printf("\ntime(2N) / time(N) (goal: at most %.1f)\n", kDoublingGoal);
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = 0; j < all.size(); ++j) {
      if (all[i].records == 0 || all[j].records != 2 * all[i].records) continue;
      double wall = medians[j].wall_ms / medians[i].wall_ms;
      double cpu = medians[j].cpu_ms / medians[i].cpu_ms;
      std::printf("  %7d -> %7d records: wall %.2f, CPU %.2f", all[i].records, all[j].records, wall,
                  cpu);
      met = report_goal(wall <= kDoublingGoal && cpu <= kDoublingGoal) && met;
    }
  }

  std::printf("\npeak RSS less the floor's, per byte of file (goal: at most %.1f)\n", kMemoryGoal);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].records < kMemoryFrom) continue;
    double bytes = (medians[i].rss_kb - base.rss_kb) * 1024;
    double per_byte = bytes / static_cast<double>(all[i].file_bytes);
    std::printf("  %7d records: %.1f MB for a file of %.1f MB: %.2f", all[i].records, bytes / 1e6,
                static_cast<double>(all[i].file_bytes) / 1e6, per_byte);
    met = report_goal(per_byte <= kMemoryGoal) && met;
  }
  std::printf("\n%s\n", met ? "every goal met" : "some goal MISSED (see above)");
  return 0;
}
