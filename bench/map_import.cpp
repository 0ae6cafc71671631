// Loading a full-size saved curve, and switching the scale of a full-size map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graph/CGraphDataMgr.h"

namespace {

// Measures two costs of a map at its point limit: importing a saved block, sorted or shuffled, and
// changing the scale mode of a loaded map. Both use the same falling line and the same prepared
// ranges and plot area.
constexpr std::size_t kCount = CGraphDataMgr::kMaxPoints;

void PrepareMap(CGraphDataMgr& map) {
  map.SetScaleFlags(false, false);
  map.SetRangeMax(22050.0, 22050.0);
  map.SetPlotArea(RECT{30, 20, 530, 320});
}

// What saving a sorted list of kCount points produces.
void FillSaved(PointArrayBlock& block, bool shuffled) {
  block.Resize(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    const double x = 10.0 + 22040.0 * static_cast<double>(i) / (kCount - 1);
    // The line falls from (10, 22050) to (22050, 10).
    block.At(i) = PointArrayBlock::Pair{x, 22060.0 - x};
  }
  // The fixed seed gives the same disorder in every run.
  if (shuffled) std::shuffle(block.Data(), block.Data() + kCount, std::mt19937(7));
}

void ImportPoints(benchmark::State& state) {
  PointArrayBlock block;
  FillSaved(block, state.range(0) != 0);
  for (auto _ : state) {
    // A new map each time keeps every import a first one; its construction and setup are timed
    // too.
    CGraphDataMgr map;
    PrepareMap(map);
    map.ImportPoints(block);
    benchmark::DoNotOptimize(map.points().Data());
  }
}
BENCHMARK(ImportPoints)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SetScaleMode(benchmark::State& state) {
  PointArrayBlock block;
  FillSaved(block, false);
  CGraphDataMgr map;
  PrepareMap(map);
  map.ImportPoints(block);
  bool db = false;
  for (auto _ : state) {
    // Flipping the flag makes each call a real change, so the mean covers both directions.
    db = !db;
    map.SetScaleMode(db, db);
    benchmark::DoNotOptimize(map.points().Data());
  }
  state.counters["points"] = map.points().Count();
}
BENCHMARK(SetScaleMode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
