// Paint of a changed curve with cairo into an image like the Linux plot window's, for the curves the
// Windows drawing is measured on. A changed curve of 65535 points is to paint within 16 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CurveCases.h"
#include "ui/CairoPainter.h"

namespace {

using veltrane::test::CurveCase;

constexpr const auto& kCurves = veltrane::test::kPaintCurves;

void Paint(benchmark::State& state) {
  const CurveCase& curve = kCurves[state.range(0)];
  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, 560, 360), cairo_surface_destroy);
  const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(image.get()), cairo_destroy);
  CGraphDataMgr map;
  veltrane::test::LoadCurve(map, curve);
  const CairoPainter painter;
  painter.Layout(map, cr.get(), RECT{0, 0, 560, 360});
  painter.Paint(map, cr.get());  // the labels, as after the window's first paint
  for (auto _ : state) {
    map.curveChanged = true;
    benchmark::DoNotOptimize(painter.Paint(map, cr.get()));
    cairo_surface_flush(image.get());  // the pixels are there
  }
  state.SetLabel(std::string(curve.name) + ", " + std::to_string(curve.count) + " points");
}
BENCHMARK(Paint)->DenseRange(0, std::size(kCurves) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
