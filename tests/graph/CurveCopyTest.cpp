#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "MapFixture.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::graph::test::FillBlock;
using veltrane::graph::test::PlaceAtPixel;
using veltrane::graph::test::PrepareMap;

TEST(CurveCopy, CopiesOnlyWhenTheCurveChanged) {
  CGraphDataMgr map;
  PrepareMap(map);
  map.SetScaleFlags(true, true);
  map.SetRange(20.0, 80.0, 20.0, 80.0);
  map.xScale = 60.0 / 500.0;
  map.yScale = 60.0 / -300.0;
  std::vector<CurvePoint> out(CGraphDataMgr::kMaxPoints);
  std::uint16_t count = 99;
  std::uint64_t version = 0;
  ASSERT_TRUE(map.TryCopyCurve(out.data(), count, version));  // version 0 always copies
  EXPECT_EQ(count, 0);
  const std::uint64_t empty = version;
  EXPECT_FALSE(map.TryCopyCurve(out.data(), count, version));
  EXPECT_EQ(version, empty);

  map.AddCornerPoints();
  ASSERT_TRUE(map.TryCopyCurve(out.data(), count, version));
  EXPECT_GT(version, empty);
  ASSERT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(out[0].xLinear, 10.0);
  EXPECT_DOUBLE_EQ(out[1].yLinear, 10000.0);

  // Every change of the Hz values moves the version on.
  struct Edit {
    const char* what;
    void (*apply)(CGraphDataMgr&);
  };
  const Edit edits[] = {
      {"insert",
       [](CGraphDataMgr& m) {
         POINT p = {200, 200};
         m.AddPointAtPixel(p);
       }},
      {"drag",
       [](CGraphDataMgr& m) {
         int i = 1;
         POINT p = {210, 150};
         m.DragPoint(i, p);
       }},
      {"put back",
       [](CGraphDataMgr& m) {
         PlaceAtPixel(m, 1, POINT{220, 100});
       }},
      {"delete", [](CGraphDataMgr& m) { m.DeletePoint(1); }},
      {"scale switch", [](CGraphDataMgr& m) { m.SetScaleMode(false, false); }},
      {"import",
       [](CGraphDataMgr& m) {
         PointArrayBlock b;
         FillBlock(b, {{50, 60}, {70, 80}});
         m.ImportPoints(b);
       }},
      {"copy",
       [](CGraphDataMgr& m) {
         CGraphDataMgr other;
         other.AddCornerPoints();
         m.CopyFrom(other);
       }},
  };
  for (const Edit& edit : edits) {
    const std::uint64_t before = version;
    edit.apply(map);
    EXPECT_TRUE(map.TryCopyCurve(out.data(), count, version)) << edit.what;
    EXPECT_GT(version, before) << edit.what;
  }

  std::uint64_t same = version;
  map.CopyCurve(out.data(), count, same);
  EXPECT_EQ(same, version);
  EXPECT_EQ(count, map.points().Count());
}

// The audio thread's copies, taken while the editor switches scales and edits, are always whole
// curves: from the lower corner to the upper one, every value in the range. (Not necessarily sorted:
// a point dragged onto a column that it shares with a neighbour may go just below that neighbour.)
TEST(CurveCopy, CopiesTakenDuringEditsAreWholeCurves) {
  CGraphDataMgr map;
  PrepareMap(map);
  std::vector<veltrane::graph::test::XY> pairs = {{10, 10}};
  for (int i = 1; i < 200; ++i) pairs.push_back({10.0 + 100.0 * i, 15.0 + 90.0 * i});
  pairs.push_back({22050, 22050});
  PointArrayBlock block;
  FillBlock(block, pairs);
  map.ImportPoints(block);

  std::atomic<bool> done{false};
  std::atomic<int> copies{0};
  std::atomic<int> broken{0};
  std::thread audio([&] {
    std::vector<CurvePoint> out(CGraphDataMgr::kMaxPoints);
    std::uint16_t count = 0;
    std::uint64_t version = 0;
    while (!done.load()) {
      if (!map.TryCopyCurve(out.data(), count, version)) continue;
      ++copies;
      bool whole = count >= 2 && std::fabs(out[0].xLinear - 10.0) < 1e-6 &&
                   std::fabs(out[count - 1].xLinear - 22050.0) < 1e-6;
      for (int i = 0; i < count; ++i) {
        whole = whole && out[i].xLinear >= 10.0 - 1e-6 && out[i].xLinear <= 22050.0 + 1e-6;
      }
      if (!whole) ++broken;
    }
  });
  // Edit until the reader has had its turns, however late it was scheduled.
  // Scale switches can merge points that a drag put on one value, so stop before the list runs short.
  for (int round = 0; (round < 300 || (copies.load() < 20 && round < 100000)) && map.points().Count() > 60;
       ++round) {
    std::this_thread::yield();
    map.SetScaleMode(round % 2 == 0, round % 2 == 0);
    POINT free = {map.points().At(50).xPixel + 1, 200};
    const bool added = map.AddPointAtPixel(free) >= 0;
    int index = 20;
    POINT mouse = {map.points().At(20).xPixel, 150};
    map.DragPoint(index, mouse);
    if (added) map.DeletePoint(30);
  }
  done = true;
  audio.join();
  EXPECT_GT(copies.load(), 0);
  EXPECT_EQ(broken.load(), 0);
}

}  // namespace
