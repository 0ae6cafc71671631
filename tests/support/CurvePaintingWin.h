#pragma once

// What the drawing tests and the paint benchmark share on Windows: a memory context like the
// plotter's and the curve drawn the plain way, point by point, as the reference; the curves they draw
// are those of CurveCases.h.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CurveCases.h"
#include "framework/Dc.h"
#include "graph/CGraphDataMgr.h"
#include "graph/CurvePath.h"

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

}  // namespace veltrane::test
