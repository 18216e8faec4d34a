// A line insert on a form whose first row holds most of its records:
// shift_rows moves them all to the front of the table one by one. The time
// per record moved should stay flat as the row grows.

#include <benchmark/benchmark.h>

#include <string>

#include "formdraw/model/layout_model.h"

namespace formdraw {
namespace {

void BM_ShiftCrowdedRow(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  LayoutModel model;
  for (int i = 0; i < records; ++i) model.txtfield.append({0, i * 2, 1, "x"});
  model.txtfield.append({1, 0, 1, "y"});
  for (auto _ : state) {
    model.shift_rows(RowTable::txtfield, 0, 1);
    model.shift_rows(RowTable::txtfield, 0, -1);  // and back, for the next round
  }
  state.SetItemsProcessed(state.iterations() * 2 * (records + 1));
}
BENCHMARK(BM_ShiftCrowdedRow)
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace formdraw

BENCHMARK_MAIN();
