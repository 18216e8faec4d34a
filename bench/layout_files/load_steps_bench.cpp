// The load of a layout file taken apart, on the layouts the layout files
// benchmark generates: reading the lines, reading the records out of them,
// the name set alone, the table appends alone, and the checked stores of
// records read beforehand. Each step's time beside the whole load shows
// which one grows faster than the file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/layout_files/generated_layouts.h"
#include "formdraw/files/layout_check.h"
#include "formdraw/files/layout_line.h"
#include "formdraw/files/layout_reader.h"
#include "formdraw/files/name_set.h"
#include "platform/files/open_file.h"

namespace {

using layout_bench::generate;
using layout_bench::kSizes;
using layout_bench::layout_name;
using layout_bench::work_dir;

// A layout's records read once, for the steps that start from them.
struct ReadRecords {
  // Texts and fields must be equal in number: the append and check steps walk both with one index,
  // bounded by the number of fields.
  std::vector<formdraw::Field> fields;
  std::vector<formdraw::TxtField> texts;
  std::vector<platform::Record> others;
};

// Sorts the file's records by kind, keeping file order within each kind. The three record
// variables are reused from line to line, and push_back stores a copy of the one just filled.
ReadRecords read_records(int records) {
  ReadRecords read;
  platform::OpenFile file = platform::OpenFile::open_read(layout_name(records));
  std::string_view line;
  formdraw::Field field;
  formdraw::TxtField text;
  platform::Record other;
  while (file.read_line(&line)) {
    switch (formdraw::read_layout_line(line, &field, &text, &other)) {
      case formdraw::LayoutLine::field:
        read.fields.push_back(field);
        break;
      case formdraw::LayoutLine::txtfield:
        read.texts.push_back(text);
        break;
      case formdraw::LayoutLine::other:
        read.others.push_back(other);
        break;
      // A line that is no record would leave the steps measuring less than their size says, so the
      // run ends here.
      case formdraw::LayoutLine::not_a_record:
        std::abort();
    }
  }
  return read;
}

// Reads a size's file on the first request and keeps the records for later benchmarks. The
// reference points into a vector that may move its elements when another size is added, so fetch
// it anew in each benchmark and don't hold it across a call for a different size.
const ReadRecords& records_of(int records) {
  static std::vector<std::pair<int, ReadRecords>> cache;
  for (const auto& [n, read] : cache) {
    if (n == records) return read;
  }
  cache.emplace_back(records, read_records(records));
  return cache.back().second;
}

// Opening the file is part of the time. The sum of the line lengths gives the loop a result that
// DoNotOptimize keeps alive.
void BM_read_lines(benchmark::State& state) {
  std::string name = layout_name(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::OpenFile file = platform::OpenFile::open_read(name);
    std::string_view line;
    size_t bytes = 0;
    while (file.read_line(&line)) bytes += line.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_read_layout_lines(benchmark::State& state) {
  std::string name = layout_name(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::OpenFile file = platform::OpenFile::open_read(name);
    std::string_view line;
    formdraw::Field field;
    formdraw::TxtField text;
    platform::Record other;
    int bad = 0;
    while (file.read_line(&line)) {
      // The comparison adds 1 for each line that is not a record, so one test after the loop
      // covers the whole file.
      bad += formdraw::read_layout_line(line, &field, &text, &other) ==
             formdraw::LayoutLine::not_a_record;
    }
    if (bad != 0) state.SkipWithError("lines not read");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The records are fetched before the timed loop, so reading the file is not counted. Items are the
// file's records, not the names: a layout of 1,000 records has 498 fields to insert, yet counts as
// 1,000, which keeps the rate comparable with the other steps.
void BM_name_set(benchmark::State& state) {
  const ReadRecords& read = records_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    formdraw::NameSet names;
    for (const formdraw::Field& f : read.fields) {
      if (!names.insert(f.name)) state.SkipWithError("name twice");
    }
    benchmark::DoNotOptimize(names.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Appends without the check; the model's teardown is outside the timed region.
void BM_table_appends(benchmark::State& state) {
  const ReadRecords& read = records_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Held by pointer so that reset can destroy it while the clock is paused; a plain local would
    // be torn down at the end of the iteration with the clock running.
    auto model = std::make_unique<formdraw::LayoutModel>();
    for (size_t i = 0; i < read.fields.size(); ++i) {
      // Text before field, as the generated file alternates them.
      model->txtfield.append(read.texts[i]);
      model->field.append(read.fields[i]);
    }
    benchmark::DoNotOptimize(model->field.size());
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The checked stores of the records in file order, without reading the file.
void BM_check_records(benchmark::State& state) {
  const ReadRecords& read = records_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto model = std::make_unique<formdraw::LayoutModel>();
    {
      // The inner block ends the check's life before the model it refers to is destroyed, and
      // keeps the check's own teardown inside the timed region.
      formdraw::LayoutCheck check(*model);
      for (size_t i = 0; i < read.fields.size(); ++i) {
        // Each call gets a fresh copy, so the cached records stay intact for the next iteration;
        // the copying is part of the measured time. A true result from either call counts as a
        // refusal.
        if (check.check_text(formdraw::TxtField(read.texts[i])) ||
            check.check_field(formdraw::Field(read.fields[i]))) {
          state.SkipWithError("record refused");
        }
      }
    }
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole load, teardown outside the timed region, for comparison.
void BM_load(benchmark::State& state) {
  std::string name = layout_name(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto model = std::make_unique<formdraw::LayoutModel>();
    // The handler answers any reported problem with stop, as a generated layout should give none.
    bool ok = formdraw::load_layout_file(
        *model, name, [](const formdraw::LayoutProblem&) { return formdraw::Correction::stop; });
    // The 4 are the window, separator and notes records that close a generated file and go into
    // neither table: for 1,000 records, 498 fields + 498 texts + 4.
    if (!ok ||
        model->field.size() + model->txtfield.size() + 4 != static_cast<size_t>(state.range(0))) {
      state.SkipWithError("records missing");
    }
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Gives each benchmark the same sizes and unit, so the steps can be set beside the whole load size
// by size. Each measurement runs for at least 0.2 seconds.
void sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
  b->MinTime(0.2);
}

BENCHMARK(BM_read_lines)->Apply(sizes);
BENCHMARK(BM_read_layout_lines)->Apply(sizes);
BENCHMARK(BM_name_set)->Apply(sizes);
BENCHMARK(BM_table_appends)->Apply(sizes);
BENCHMARK(BM_check_records)->Apply(sizes);
BENCHMARK(BM_load)->Apply(sizes);

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the layouts have to be generated before any
// benchmark opens them by name.
int main(int argc, char** argv) {
  for (int n : kSizes) generate(n);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
