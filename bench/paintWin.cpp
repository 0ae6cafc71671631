// Paint of a changed curve into a memory context like the plotter's, against the plain drawing of the
// same curve point by point (the map without points paints the background, the curve goes on top).
#include <benchmark/benchmark.h>

#include <string>

#include "CurvePaintingWin.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::test::Canvas;
using veltrane::test::CurveCase;

constexpr const auto& kCurves = veltrane::test::kPaintCurves;

// A map laid out on its canvas, its labels already drawn, as after the plotter's first paint.
struct Plotter {
  explicit Plotter(const CurveCase& curve) {
    veltrane::test::LoadCurve(map, curve);
    map.Layout(&canvas.Dc(), canvas.Area());
    map.Paint(&canvas.Dc());
  }
  Canvas canvas{560, 360};
  CGraphDataMgr map;
};

std::string Label(const CurveCase& c) {
  return std::string(c.name) + ", " + std::to_string(c.count) + " points";
}

void Paint(benchmark::State& state) {
  const CurveCase& curve = kCurves[state.range(0)];
  Plotter plotter(curve);
  for (auto _ : state) {
    plotter.map.curveChanged = true;
    benchmark::DoNotOptimize(plotter.map.Paint(&plotter.canvas.Dc()));
  }
  state.SetLabel(Label(curve));
}
BENCHMARK(Paint)->DenseRange(0, std::size(kCurves) - 1)->Unit(benchmark::kMillisecond);

void PaintPointByPoint(benchmark::State& state) {
  const CurveCase& curve = kCurves[state.range(0)];
  Plotter plotter(CurveCase{curve.name, 0, curve.shape, curve.db});
  CGraphDataMgr map;
  veltrane::test::LoadCurve(map, curve);
  map.Layout(&plotter.canvas.Dc(), plotter.canvas.Area());
  for (auto _ : state) {
    plotter.map.curveChanged = true;
    plotter.map.Paint(&plotter.canvas.Dc());
    veltrane::test::DrawCurveLiterally(plotter.canvas.Dc(), map);
  }
  state.SetLabel(Label(curve));
}
BENCHMARK(PaintPointByPoint)->DenseRange(0, std::size(kCurves) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
