// `scrtool check` as a whole process: on the demo layout and a layout of
// 1,000 records beside a process-start floor (a program that only prints a
// line, linked against the same shared libraries), on generated layouts of
// 10,000 to 400,000 records for how time and memory grow with the file, and
// on rows of 16,000 one-character texts (10,000 to 160,000 records) beside
// the same texts at 40 a row. Each run is fork, exec and wait4: wall time
// around it, CPU (user + system) and peak RSS from the child's rusage.
// Medians of every figure. With a second scrtool (an older build, say) every
// check runs with both, side by side in the same rounds; the goals are
// those of the first.
//
// usage: layout_files_bench SCRTOOL FLOOR DEMO_LAYOUT [ROUNDS [OTHER_SCRTOOL]]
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
constexpr double kMemoryGoal = 2.5;    // peak RSS less the floor's, per byte of file
constexpr int kMemoryFrom = 100000;    // records; the memory goal holds from here up
const int kScalingSizes[] = {10000, 20000, 25000, 50000, 100000, 200000, 400000};
constexpr int kDenseRow = 16000;  // texts a row
const int kDenseSizes[] = {10000, 20000, 40000, 80000, 160000};
constexpr int kSparseRow = 40;      // the same texts, as many a row as in a usual form
constexpr double kDenseGoal = 1.5;  // dense rows at most this times the same texts sparse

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
  int series = 0;            // 1: the usual layouts, 2: dense rows, 0: neither
  int tool = 0;              // 0: SCRTOOL, 1: OTHER_SCRTOOL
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
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr,
                 "usage: layout_files_bench SCRTOOL FLOOR DEMO_LAYOUT [ROUNDS [OTHER_SCRTOOL]]\n");
    return 2;
  }
  std::vector<std::string> tools = {argv[1]};
  if (argc == 6) tools.push_back(argv[5]);
  const std::string floor = argv[2];
  const std::string demo = argv[3];
  const int rounds = argc >= 5 ? std::atoi(argv[4]) : 25;
  if (rounds < 1) {
    std::fprintf(stderr, "layout_files_bench: ROUNDS must be at least 1\n");
    return 2;
  }

  layout_bench::WorkDir dir;
  struct Layout {
    std::string label;
    std::string file;
    int records;
    int series;
  };
  std::vector<Layout> layouts = {
      {"demo layout", demo, 0, 0},
      {"1,000 records", layout_bench::generate_layout(dir, 1000), 1000, 0}};
  for (int records : kScalingSizes) {
    layouts.push_back({std::to_string(records) + " records",
                       layout_bench::generate_layout(dir, records), records, 1});
  }
  for (int records : kDenseSizes) {
    layouts.push_back({std::to_string(records) + " dense",
                       layout_bench::generate_text_rows(dir, records, kDenseRow), records, 2});
  }
  const int sparse_records = kDenseSizes[std::size(kDenseSizes) - 1];
  layouts.push_back({std::to_string(sparse_records) + " at 40 a row",
                     layout_bench::generate_text_rows(dir, sparse_records, kSparseRow),
                     sparse_records, 3});
  std::vector<Measured> all;
  all.push_back({"process-start floor", {floor}, 0, 0, 0, 0, {}});
  for (size_t t = 0; t < tools.size(); ++t) {
    for (const Layout& l : layouts) {
      all.push_back({l.label,
                     {tools[t], "check", l.file},
                     static_cast<long long>(std::filesystem::file_size(l.file)),
                     l.records,
                     l.series,
                     static_cast<int>(t),
                     {}});
    }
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

  std::printf("scrtool check, medians of %d runs (CPU: user + system of the whole process)\n",
              rounds);
  for (size_t t = 0; t < tools.size(); ++t) {
    std::printf("  %s: %s\n", t == 0 ? "scrtool" : "other  ", tools[t].c_str());
  }
  std::printf("\n%-22s %12s", "", "file bytes");
  for (size_t t = 0; t < tools.size(); ++t) {
    std::printf(" %10s %10s %12s", t == 0 ? "wall ms" : "other wall", "CPU ms", "peak RSS KB");
  }
  std::printf("\n");
  std::vector<Sample> medians;
  for (const Measured& m : all) medians.push_back(m.median_run());
  const size_t per_tool = layouts.size();
  for (size_t i = 0; i <= per_tool; ++i) {
    std::printf("%-22s %12lld", all[i].label.c_str(), all[i].file_bytes);
    for (size_t t = 0; t < tools.size() && (i > 0 || t == 0); ++t) {
      const Sample& s = medians[i == 0 ? 0 : i + t * per_tool];
      std::printf(" %10.2f %10.2f %12.0f", s.wall_ms, s.cpu_ms, s.rss_kb);
    }
    std::printf("\n");
  }
  // The goals are those of the first scrtool's runs.
  all.resize(per_tool + 1);
  medians.resize(per_tool + 1);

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
      if (all[i].series == 0 || all[j].series != all[i].series ||
          all[j].records != 2 * all[i].records) {
        continue;
      }
      double wall = medians[j].wall_ms / medians[i].wall_ms;
      double cpu = medians[j].cpu_ms / medians[i].cpu_ms;
      std::printf("  %7d -> %7d records%s: wall %.2f, CPU %.2f", all[i].records, all[j].records,
                  all[i].series == 2 ? ", dense rows" : "", wall, cpu);
      met = report_goal(wall <= kDoublingGoal && cpu <= kDoublingGoal) && met;
    }
  }

  std::printf("\nrows of %d texts against the same texts at %d a row (goal: at most %.1fx)\n",
              kDenseRow, kSparseRow, kDenseGoal);
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = 0; j < all.size(); ++j) {
      if (all[i].series != 2 || all[j].series != 3 || all[i].records != all[j].records) continue;
      double wall = medians[i].wall_ms / medians[j].wall_ms;
      double cpu = medians[i].cpu_ms / medians[j].cpu_ms;
      std::printf("  %7d records: wall %.2fx, CPU %.2fx", all[i].records, wall, cpu);
      met = report_goal(wall <= kDenseGoal && cpu <= kDenseGoal) && met;
    }
  }

  std::printf("\npeak RSS less the floor's, per byte of file (goal: at most %.1f)\n", kMemoryGoal);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].series != 1 || all[i].records < kMemoryFrom) continue;
    double bytes = (medians[i].rss_kb - base.rss_kb) * 1024;
    double per_byte = bytes / static_cast<double>(all[i].file_bytes);
    std::printf("  %7d records: %.1f MB for a file of %.1f MB: %.2f", all[i].records, bytes / 1e6,
                static_cast<double>(all[i].file_bytes) / 1e6, per_byte);
    met = report_goal(per_byte <= kMemoryGoal) && met;
  }
  std::printf("\n%s\n", met ? "every goal met" : "some goal MISSED (see above)");
  return 0;
}
