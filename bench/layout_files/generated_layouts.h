#ifndef BENCH_LAYOUT_FILES_GENERATED_LAYOUTS_H_
#define BENCH_LAYOUT_FILES_GENERATED_LAYOUTS_H_

#include <array>
#include <string>

namespace layout_bench {

// The layout sizes, in records, both layout benchmarks measure. A constant
// expression: benchmarks are registered by static initializers of other
// files, which must see it filled.
inline constexpr std::array<int, 4> kSizes = {50000, 100000, 200000, 400000};

// The work folder under /tmp, made at first use and removed when the
// program ends, by returning from main or by exit (as the benchmark library
// exits on a flag it does not know).
const std::string& work_dir();

// The generated layout of that many records in the work folder.
std::string layout_name(int records);

// A form of rows holding, every 60 columns, a label and a data field, with
// a few window records at the end; every record valid, as saved files are.
void generate(int records);

}  // namespace layout_bench

#endif  // BENCH_LAYOUT_FILES_GENERATED_LAYOUTS_H_
