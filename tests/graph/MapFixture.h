#pragma once

#include <ostream>
#include <vector>

#include "graph/CGraphDataMgr.h"

namespace veltrane::graph::test {

// A map as the loader and the plotter leave it: range 10..xMax and 10..yMax, and a plot of the given
// size with the scales that Layout derives from it.
inline void PrepareMap(CGraphDataMgr& map, double xMax = 22050.0, double yMax = 22050.0,
                       RECT plot = {30, 20, 530, 320}) {
  map.SetScaleFlags(false, false);
  map.SetRangeMax(xMax, yMax);
  map.plot = plot;
  map.xScale = (map.xMax - map.xMin) / (plot.right - plot.left);
  map.yScale = (map.yMax - map.yMin) / (plot.top - plot.bottom);
}

// Puts point `index` on a pixel with that pixel's values, free of every constraint of a drag.
inline void PlaceAtPixel(CGraphDataMgr& map, int index, POINT pixel) {
  GraphPoint p;
  map.PixelToPoint(pixel, p);
  map.ComputeLinear(p);
  map.RestorePoint(index, p);
}

struct XY {
  double x;
  double y;
};

inline void FillBlock(PointArrayBlock& block, const std::vector<XY>& pairs) {
  block.Resize(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) block.At(i) = PointArrayBlock::Pair{pairs[i].x, pairs[i].y};
}

inline std::vector<XY> PointsOf(const CGraphDataMgr& map) {
  std::vector<XY> out;
  for (std::size_t i = 0; i < map.points().Count(); ++i)
    out.push_back({map.points().At(i).x, map.points().At(i).y});
  return out;
}

inline bool operator==(const XY& a, const XY& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& out, const XY& p) {
  return out << '(' << p.x << ", " << p.y << ')';
}

}  // namespace veltrane::graph::test
