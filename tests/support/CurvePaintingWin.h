#pragma once

// What the drawing tests and the paint benchmark share: a memory context like the plotter's, the
// curves they draw, and the curve drawn the plain way, point by point, as the reference.

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/Dc.h"
#include "graph/CGraphDataMgr.h"
#include "graph/CurvePath.h"
#include "graph/PointArrayBlock.h"

namespace veltrane::test {

// A memory context compatible with the screen, with a bitmap of the given size selected, white.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    dc_.CreateCompatibleDC(&screen);
    bitmap_.CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen.Detach());
    old_ = dc_.SelectObject(bitmap_);
    dc_.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
  }
  ~Canvas() { dc_.SelectObject(old_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CDC& Dc() noexcept { return dc_; }
  RECT Area() const noexcept { return RECT{0, 0, width_, height_}; }

  // Top-down rows of 32-bit pixels (black 0, white 0xFFFFFF), read with the bitmap deselected, as
  // GetDIBits asks.
  std::vector<std::uint32_t> Pixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
    BITMAPINFO info = CBitmap::TopDownInfo(width_, height_);
    dc_.SelectObject(old_);
    ::GetDIBits(dc_.m_hDC, bitmap_, 0, height_, pixels.data(), &info, DIB_RGB_COLORS);
    dc_.SelectObject(bitmap_);
    return pixels;
  }

 private:
  int width_;
  int height_;
  CDC dc_;
  CBitmap bitmap_;
  HGDIOBJ old_ = nullptr;
};

// The curve as the plain rule draws it: from the last point down to the second, the point's marker
// and then its segment to the point before, line by line along its path; then the first point's marker.
inline void DrawCurveLiterally(CDC& dc, const CGraphDataMgr& map) {
  const std::size_t count = map.points().Count();
  const int r = map.markerRadius;
  auto marker = [&](const GraphPoint& p) {
    dc.Ellipse(p.xPixel - r, p.yPixel - r, p.xPixel + r, p.yPixel + r);
  };
  for (std::size_t i = count; i-- > 1;) {
    const GraphPoint& p = map.points().At(i);
    const GraphPoint& before = map.points().At(i - 1);
    marker(p);
    dc.MoveTo(p.xPixel, p.yPixel);
    std::vector<POINT> segment;
    veltrane::graph::AppendSegmentPath(map, p, before, segment);
    for (const POINT& vertex : segment) dc.LineTo(vertex.x, vertex.y);
  }
  if (count > 0) marker(map.points().At(0));
}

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
