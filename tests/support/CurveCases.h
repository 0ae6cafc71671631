#pragma once

// The curves the drawing tests and the paint benchmarks draw, on every renderer.

#include <cmath>
#include <random>

#include "graph/CGraphDataMgr.h"
#include "graph/PointArrayBlock.h"

namespace veltrane::test {

enum class CurveShape {
  kSmooth,     // rising and bending: the points of a column on neighbouring rows
  kNoisy,      // every y at random: many distinct pixels in every column
  kClustered,  // half of the points on one pixel, the others smooth
  kZigzag,     // y alternating between the ends: every line crosses the plot
  kSpans,      // from the top left to the bottom right through one pixel holding all other points:
               // two segments across the plot, which bend on dB axes
};

struct CurveCase {
  const char* name;
  int count;
  CurveShape shape;
  bool db;  // dB scale, with the range a switch from linear gives
};

// The curves the paint benchmarks draw, on every renderer.
inline constexpr CurveCase kPaintCurves[] = {
    {"sparse", 100, CurveShape::kNoisy, false},          {"sparse", 1000, CurveShape::kNoisy, false},
    {"smooth", 4096, CurveShape::kSmooth, false},        {"smooth", 65535, CurveShape::kSmooth, false},
    {"smooth dB", 65535, CurveShape::kSmooth, true},     {"noisy", 65535, CurveShape::kNoisy, false},
    {"clustered", 65535, CurveShape::kClustered, false}, {"zigzag", 65535, CurveShape::kZigzag, false},
};

// A map as the dialog and the loader leave it (range 10 to 22050 Hz, label scales 0.001, grid steps
// of 2000 Hz or 10 dB) with the case's curve; the plot comes with Layout.
inline void LoadCurve(CGraphDataMgr& map, const CurveCase& c) {
  map.SetScaleFlags(c.db, c.db);
  if (c.db) {
    const double top = 20.0 * std::log10(22050.0);
    map.SetRange(20.0, top, 20.0, top);
  } else {
    map.SetRangeMax(22050.0, 22050.0);
  }
  map.xLabelScale = map.yLabelScale = 0.001;
  map.SetGridSteps(c.db ? 10.0 : 2000.0, c.db ? 10.0 : 2000.0);
  if (c.count == 0) return;
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  PointArrayBlock block;
  block.Resize(static_cast<std::size_t>(c.count));
  for (int k = 0; k < c.count; ++k) {
    const double t = c.count > 1 ? static_cast<double>(k) / (c.count - 1) : 0.0;
    double u = std::pow(t, 1.3);
    if (c.shape == CurveShape::kNoisy && k > 0 && k < c.count - 1) u = unit(random);
    if (c.shape == CurveShape::kZigzag && k > 0 && k < c.count - 1) u = k % 2;
    double x = map.xMin + (map.xMax - map.xMin) * t;
    if (c.shape == CurveShape::kClustered && k > c.count / 4 && k < 3 * c.count / 4) {
      x = map.xMin + (map.xMax - map.xMin) * (0.5 + 1e-9 * k);  // all within a pixel or two
      u = 0.5;
    }
    if (c.shape == CurveShape::kSpans) {
      u = k == 0 ? 1.0 : k == c.count - 1 ? 0.0 : 0.3;
      if (k > 0 && k < c.count - 1) x = map.xMin + (map.xMax - map.xMin) * (0.6 + 1e-12 * k);
    }
    block.At(static_cast<std::size_t>(k)) = PointArrayBlock::Pair{x, map.yMin + (map.yMax - map.yMin) * u};
  }
  map.ImportPoints(block);
}

}  // namespace veltrane::test
