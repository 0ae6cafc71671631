#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MapFixture.h"
#include "graph/CGraphDataMgr.h"
#include "graph/CurvePath.h"

namespace {

using veltrane::graph::BuildCurvePath;
using veltrane::graph::test::FillBlock;
using veltrane::graph::test::PrepareMap;
using veltrane::graph::test::XY;

double Db(double hz) { return 20.0 * std::log10(hz); }

// Plot 500 x 300 pixels at (30, 20), range 10 to 22050 Hz, in linear or Log scale; pairs in Hz.
void Load(CGraphDataMgr& map, bool log, const std::vector<XY>& hz) {
  PrepareMap(map);
  std::vector<XY> pairs = hz;
  if (log) {
    map.SetScaleFlags(true, true);
    map.SetRange(Db(10.0), Db(22050.0), Db(10.0), Db(22050.0));
    map.xScale = (map.xMax - map.xMin) / (map.plot.right - map.plot.left);
    map.yScale = (map.yMax - map.yMin) / (map.plot.top - map.plot.bottom);
    for (XY& p : pairs) p = XY{Db(p.x), Db(p.y)};
  }
  PointArrayBlock block;
  FillBlock(block, pairs);
  map.ImportPoints(block);
  ASSERT_EQ(map.points().Count(), hz.size());
}

std::vector<POINT> PathOf(const CGraphDataMgr& map) {
  std::vector<POINT> path;
  BuildCurvePath(map, path);
  return path;
}

int RowOf(const CGraphDataMgr& map, double value) {
  int row;
  map.ValueToPixelY(value, row);
  return row;
}

TEST(CurvePath, LinearScaleRunsStraightFromPointToPoint) {
  CGraphDataMgr map;
  Load(map, false, {{10, 22050}, {3000, 500}, {3001, 9000}, {22050, 10}});
  const std::vector<POINT> path = PathOf(map);
  ASSERT_EQ(path.size(), map.points().Count());
  for (std::size_t k = 0; k < path.size(); ++k) {
    const GraphPoint& p = map.points().At(map.points().Count() - 1 - k);
    EXPECT_EQ(path[k].x, p.xPixel) << k;
    EXPECT_EQ(path[k].y, p.yPixel) << k;
  }
  EXPECT_TRUE(PathOf(CGraphDataMgr()).empty());
}

// On Log scale the path passes every point's pixel and, between them, every column once.
TEST(CurvePath, LogScaleVisitsEveryColumnBetweenThePoints) {
  CGraphDataMgr map;
  Load(map, true, {{10, 22050}, {1000, 300}, {22050, 10}});
  const std::vector<POINT> path = PathOf(map);
  ASSERT_EQ(path.front().x, map.points().At(map.points().Count() - 1).xPixel);
  for (std::size_t k = 1; k < path.size(); ++k) EXPECT_EQ(path[k].x, path[k - 1].x - 1) << k;
  std::size_t found = 0;
  for (std::size_t i = map.points().Count(); i-- > 0;)
    for (const POINT& v : path) found += v.x == map.points().At(i).xPixel && v.y == map.points().At(i).yPixel;
  EXPECT_EQ(found, map.points().Count());
}

// The engine reads a segment straight in Hz. A mirror from 10 Hz -> 22050 Hz to 22050 Hz -> 10 Hz
// takes 1 kHz to 21060 Hz, which a straight line on dB axes would show as about 220 Hz; a segment
// of y = 2x stays straight on them, an octave above the diagonal.
TEST(CurvePath, LogScaleDrawsEachSegmentAsTheEngineReadsIt) {
  CGraphDataMgr mirror;
  Load(mirror, true, {{10, 22050}, {22050, 10}});
  int column;
  mirror.ValueToPixelX(Db(1000.0), column);
  for (const POINT& v : PathOf(mirror)) {
    if (v.x != column) continue;
    EXPECT_NEAR(v.y, RowOf(mirror, Db(21060.0)), 1);
    EXPECT_GT(RowOf(mirror, Db(220.0)) - v.y, 100);
  }

  CGraphDataMgr octave;
  Load(octave, true, {{10, 20}, {100, 200}, {10000, 20000}, {22050, 22050}});
  const GraphPoint& from = octave.points().At(1);
  const GraphPoint& to = octave.points().At(2);
  int checked = 0;
  for (const POINT& v : PathOf(octave)) {
    if (v.x <= from.xPixel || v.x >= to.xPixel) continue;
    double x;
    octave.PixelToValueX(v.x + 1, x);
    EXPECT_NEAR(v.y, RowOf(octave, x + Db(2.0)), 1) << v.x;
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
