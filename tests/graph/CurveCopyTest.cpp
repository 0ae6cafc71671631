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

// Counts what it is told, and copies the curve then from a thread of its own: a listener told while
// the edit still held the map would wait for ever.
struct CountingListener final : CurveListener {
  explicit CountingListener(const CGraphDataMgr& m) : map(m), copy(CGraphDataMgr::kMaxPoints) {}
  void CurveChanged() noexcept override {
    ++told;
    std::thread([this] { map.CopyCurve(copy.data(), count, version); }).join();
  }
  const CGraphDataMgr& map;
  std::vector<CurvePoint> copy;
  std::uint16_t count = 0;
  std::uint64_t version = 0;
  int told = 0;
};

TEST(CurveCopy, EveryEditTellsTheListenerOnceWithTheCurveFree) {
  CGraphDataMgr map;
  PrepareMap(map);
  map.SetScaleFlags(true, true);
  map.SetRange(20.0, 80.0, 20.0, 80.0);
  map.xScale = 60.0 / 500.0;
  map.yScale = 60.0 / -300.0;
  CountingListener listener(map);
  map.SetCurveListener(&listener);
  std::vector<CurvePoint> out(CGraphDataMgr::kMaxPoints);
  std::uint16_t count = 99;
  std::uint64_t version = 0;
  map.CopyCurve(out.data(), count, version);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(listener.told, 0);  // neither the listener's arrival nor a copy is a change

  map.AddCornerPoints();
  EXPECT_EQ(listener.told, 1);
  ASSERT_EQ(listener.count, 2);
  EXPECT_GT(listener.version, version);
  EXPECT_DOUBLE_EQ(listener.copy[0].xLinear, 10.0);
  EXPECT_DOUBLE_EQ(listener.copy[1].yLinear, 10000.0);

  // Every change of the Hz values is told once, however many edits it is made of, and moves the version on.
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
      {"import of unsorted pairs, point by point",
       [](CGraphDataMgr& m) {
         PointArrayBlock b;
         FillBlock(b, {{900, 60}, {300, 80}, {600, 10}, {100, 500}});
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
    const int told = listener.told;
    const std::uint64_t before = listener.version;
    edit.apply(map);
    EXPECT_EQ(listener.told, told + 1) << edit.what;
    EXPECT_GT(listener.version, before) << edit.what;
    map.CopyCurve(out.data(), count, version);
    EXPECT_EQ(version, listener.version) << edit.what;
    EXPECT_EQ(count, listener.count) << edit.what;
  }

  // What changes no Hz value tells nothing.
  const int told = listener.told;
  PointArrayBlock exported;
  map.ExportPoints(exported);
  map.RecomputePixels();
  EXPECT_EQ(listener.told, told);
  map.SetCurveListener(nullptr);
  map.DeletePoint(1);
  EXPECT_EQ(listener.told, told);
}

// Copies taken on another thread while the editor switches scales and edits are always whole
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
  std::thread reader([&] {
    std::vector<CurvePoint> out(CGraphDataMgr::kMaxPoints);
    std::uint16_t count = 0;
    std::uint64_t version = 0;
    while (!done.load()) {
      const std::uint64_t before = version;
      map.CopyCurve(out.data(), count, version);
      if (version == before) continue;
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
  reader.join();
  EXPECT_GT(copies.load(), 0);
  EXPECT_EQ(broken.load(), 0);
}

}  // namespace
