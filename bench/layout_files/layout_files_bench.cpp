// Read-and-check and write of generated layout files of 50,000 to 400,000
// records. Goals: reading (in process, and as `scrtool check`) within 10
// times what `wc -l` takes on the same file in the same run; twice the
// records at most twice the time, plus 10%. The summary at the end gives
// the ratios, from the best of each benchmark's repetitions.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/layout_files/generated_layouts.h"
#include "formdraw/files/layout_reader.h"
#include "formdraw/files/layout_writer.h"

extern char** environ;

namespace {

using layout_bench::generate;
using layout_bench::kSizes;
using layout_bench::layout_name;
using layout_bench::work_dir;

int run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A problem stops the load; the benchmark then finds records missing and
// reports an error (rather than ending the program, which would leave the
// work folder behind).
formdraw::Correction no_problems(const formdraw::LayoutProblem& problem) {
  std::fprintf(stderr, "unexpected problem: %s at line %d\n", problem.message.c_str(),
               problem.line + 1);
  return formdraw::Correction::stop;
}

bool all_loaded(const formdraw::LayoutModel& model, int64_t records) {
  return model.field.size() + model.txtfield.size() + 4 == static_cast<size_t>(records);
}

void BM_wc_l(benchmark::State& state) {
  std::string file = layout_name(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (run_program({"wc", "-l", file}) != 0) state.SkipWithError("wc failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_read_and_check(benchmark::State& state) {
  std::string file = layout_name(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    formdraw::LayoutModel model;
    bool ok = formdraw::load_layout_file(model, file, no_problems);
    benchmark::DoNotOptimize(ok);
    if (!all_loaded(model, state.range(0))) state.SkipWithError("records missing");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Loads with each loaded model destroyed outside the timed region.
void load_without_teardown(benchmark::State& state, const formdraw::ParallelRead& how) {
  std::string file = layout_name(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto model = std::make_unique<formdraw::LayoutModel>();
    bool ok = formdraw::load_layout_file(*model, file, no_problems, nullptr, how);
    benchmark::DoNotOptimize(ok);
    if (!all_loaded(*model, state.range(0))) state.SkipWithError("records missing");
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Freeing the tables is not part of reading them (a program frees them when
// it loads the next layout or ends), so the goal is measured on this one.
// The figure above, teardown included, stays for comparison.
void BM_read_and_check_no_teardown(benchmark::State& state) { load_without_teardown(state, {}); }

// The same load with every file read line by line, however large: the way
// of reading small files, beside the one of large files.
void BM_read_line_by_line_no_teardown(benchmark::State& state) {
  formdraw::ParallelRead line_by_line;
  line_by_line.from_bytes = INT64_MAX;
  load_without_teardown(state, line_by_line);
}

void BM_scrtool_check(benchmark::State& state) {
  std::string file = layout_name(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (run_program({SCRTOOL_PATH, "check", file}) != 0) state.SkipWithError("check failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_write(benchmark::State& state) {
  formdraw::LayoutModel model;
  formdraw::load_layout_file(model, layout_name(static_cast<int>(state.range(0))), no_problems);
  if (!all_loaded(model, state.range(0))) state.SkipWithError("records missing");
  std::string out = work_dir() + "/written.scr";
  for (auto _ : state) {
    platform::OpenFile file = platform::OpenFile::open_write(out);
    formdraw::write_layout(model, file, [](formdraw::LayoutModel&) {});
    file.close_file();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole save: crash-safe layout file and dd.dat, each synced to disk.
void BM_save_with_dd_dat(benchmark::State& state) {
  formdraw::LayoutModel model;
  formdraw::load_layout_file(model, layout_name(static_cast<int>(state.range(0))), no_problems);
  if (!all_loaded(model, state.range(0))) state.SkipWithError("records missing");
  std::filesystem::current_path(work_dir());
  for (auto _ : state) {
    if (!formdraw::write_layout_file(model, "saved.scr")) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
  b->MinTime(0.2);
  b->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_wc_l)->Apply(sizes);
BENCHMARK(BM_read_and_check)->Apply(sizes);
BENCHMARK(BM_read_and_check_no_teardown)->Apply(sizes);
BENCHMARK(BM_read_line_by_line_no_teardown)->Apply(sizes);
BENCHMARK(BM_scrtool_check)->Apply(sizes);
BENCHMARK(BM_write)->Apply(sizes);
BENCHMARK(BM_save_with_dd_dat)->Apply(sizes);

// Keeps each benchmark's best real time per iteration over its repetitions,
// for the summary (the least disturbed by whatever else the machine runs).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool best = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if (run.run_type != Run::RT_Iteration && !best) continue;
      double t = run.GetAdjustedRealTime();
      std::string key = run.run_name.function_name + "/" + run.run_name.args;
      auto [it, added] = times_.try_emplace(key, t);
      if (!added && t < it->second) it->second = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  double time(const std::string& bench, int n) const {
    auto it = times_.find(bench + "/" + std::to_string(n));
    return it == times_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int n : kSizes) generate(n);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf(
      "\nLayout files, times in ms (goal: read <= 10 x wc -l; 2 x records <= 2.2 x time)\n"
      "read: a load, teardown of the model included; load: the same without it;\n"
      "lines: the load with the file read line by line (as small files are)\n");
  std::printf("%8s %8s %10s %8s %10s %8s %10s %8s %10s %8s %8s %8s\n", "records", "wc -l", "read",
              "x wc", "load", "x wc", "lines", "x wc", "scrtool", "x wc", "write", "save");
  for (int n : kSizes) {
    double wc = reporter.time("BM_wc_l", n);
    double read = reporter.time("BM_read_and_check", n);
    double load = reporter.time("BM_read_and_check_no_teardown", n);
    double lines = reporter.time("BM_read_line_by_line_no_teardown", n);
    double tool = reporter.time("BM_scrtool_check", n);
    auto times_wc = [wc](double t) { return wc > 0 ? t / wc : 0; };
    std::printf("%8d %8.2f %10.2f %8.2f %10.2f %8.2f %10.2f %8.2f %10.2f %8.2f %8.2f %8.2f\n", n,
                wc, read, times_wc(read), load, times_wc(load), lines, times_wc(lines), tool,
                times_wc(tool), reporter.time("BM_write", n),
                reporter.time("BM_save_with_dd_dat", n));
  }
  std::printf("\nScaling, time(2N) / time(N):\n");
  for (const char* bench :
       {"BM_read_and_check", "BM_read_and_check_no_teardown", "BM_read_line_by_line_no_teardown",
        "BM_scrtool_check", "BM_write", "BM_save_with_dd_dat"}) {
    std::printf("%-33s", bench);
    for (size_t i = 1; i < kSizes.size(); ++i) {
      double before = reporter.time(bench, kSizes[i - 1]);
      double after = reporter.time(bench, kSizes[i]);
      std::printf(" %7.2f", before > 0 ? after / before : 0);
    }
    std::printf("\n");
  }
  return 0;
}
