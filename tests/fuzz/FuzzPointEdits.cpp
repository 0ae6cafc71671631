// A stored curve imported into the map, then edited the way the plot window edits it: mouse moves,
// presses and releases (drags, merges, cancelled drags, deletions), scale switches and further loads.
// After every step the audio thread's copy is the map's curve, and no point is without a value.
//
// Input: the scale flag, Right, Top (FuzzInput::Frequency; a load keeps the range finite), the plot's
// width and height, a point count and the points; then steps, each an operation byte and a pixel.
#include <cmath>
#include <vector>

#include "FuzzInput.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::fuzz::Check;
using veltrane::fuzz::FuzzInput;

void ReadPoints(FuzzInput& in, PointArrayBlock& block, std::uint32_t most) {
  block.Resize(in.Below(most + 1));
  for (std::size_t i = 0; i < block.Count(); ++i)
    block.At(i) = PointArrayBlock::Pair{in.Frequency(), in.Frequency()};
}

// Mostly near the plot, sometimes anywhere a mouse message can carry.
POINT ReadPixel(FuzzInput& in, const RECT& plot) {
  if (in.Byte() == 255) return POINT{in.Read<std::int32_t>(), in.Read<std::int32_t>()};
  return POINT{plot.left - 50 + static_cast<int>(in.Below(plot.right - plot.left + 101)),
               plot.top - 50 + static_cast<int>(in.Below(plot.bottom - plot.top + 101))};
}

// What the plot window holds between messages.
struct Plotter {
  CGraphDataMgr& map;
  int dragIndex = -1;
  bool dragging = false;
  GraphPoint dragStart = {};

  void MouseMove(POINT pixel) {
    if (dragging) map.DragPoint(dragIndex, pixel);
    map.SetCursorPoint(pixel);
  }
  void LeftDown(POINT pixel, bool control) {
    if (control) {
      const int index = map.HitTest(pixel);
      if (index >= 0) map.DeletePoint(index);
      return;
    }
    dragIndex = map.SelectOrAddAtPixel(pixel);
    if (dragIndex >= 0) {
      dragging = true;
      dragStart = map.points().At(dragIndex);
    }
  }
  void LeftUp(POINT pixel) {
    if (!dragging) return;
    dragging = false;
    map.DragPoint(dragIndex, pixel);
    map.MergeNeighbours(dragIndex);
  }
  void RightDown(POINT pixel) {
    if (dragging) {
      dragging = false;
      map.RestorePoint(dragIndex, dragStart);
      return;
    }
    const int index = map.HitTest(pixel);
    if (index >= 0) map.DeletePoint(index);
  }
};

void CheckCurve(const CGraphDataMgr& map) {
  static std::vector<CurvePoint> copy(kMaxCurvePoints);
  std::uint16_t count = 0;
  std::uint64_t version = 0;
  map.CopyCurve(copy.data(), count, version);
  const GraphPointList& points = map.points();
  Check(count == points.Count(), "the copy has the map's point count");
  for (std::size_t i = 0; i < count; ++i) {
    const GraphPoint& p = points.At(i);
    Check(!std::isnan(p.x) && !std::isnan(p.y), "every point has a value");
    Check(copy[i].xLinear == p.xLinear || (std::isnan(copy[i].xLinear) && std::isnan(p.xLinear)),
          "the copy's x is the point's");
    Check(copy[i].yLinear == p.yLinear || (std::isnan(copy[i].yLinear) && std::isnan(p.yLinear)),
          "the copy's y is the point's");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  CGraphDataMgr map;
  // As a preset load leaves the map, then as the plot window lays it out.
  const bool db = in.Byte() % 2 != 0;
  map.SetScaleFlags(db, db);
  const auto finite = [](double value) { return std::isfinite(value) ? value : 22050.0; };
  const double right = finite(in.Frequency());
  map.SetRangeMax(right, finite(in.Frequency()));
  const int width = 16 + static_cast<int>(in.Below(600));
  const int height = 16 + static_cast<int>(in.Below(400));
  map.plot = RECT{40, 20, 40 + width, 20 + height};
  map.xScale = (map.xMax - map.xMin) / width;
  map.yScale = (map.yMax - map.yMin) / -height;
  if (map.xScale == 0.0) map.xScale = 1.0;
  if (map.yScale == 0.0) map.yScale = 1.0;
  map.RecomputePixels();
  PointArrayBlock block;
  ReadPoints(in, block, 64);
  map.ImportPoints(block);
  CheckCurve(map);

  Plotter plotter{map};
  for (int step = 0; step < 64 && !in.Done(); ++step) {
    const std::uint8_t operation = in.Byte() % 7;
    const POINT pixel = ReadPixel(in, map.plot);
    switch (operation) {
      case 0:
        plotter.MouseMove(pixel);
        break;
      case 1:
      case 2:
        if (!plotter.dragging) plotter.LeftDown(pixel, operation == 2);
        break;
      case 3:
        plotter.LeftUp(pixel);
        break;
      case 4:
        plotter.RightDown(pixel);
        break;
      case 5:
        if (!plotter.dragging) {
          map.SetScaleMode(!map.logX, !map.logX);
          map.SetGridSteps(in.Frequency(), in.Frequency());
        }
        break;
      case 6:
        if (!plotter.dragging) {
          ReadPoints(in, block, 8);
          map.ImportPoints(block);
        }
        break;
    }
    CheckCurve(map);
  }
  return 0;
}
