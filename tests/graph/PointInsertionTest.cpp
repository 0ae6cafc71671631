/*
 * Checks how points enter the map's list, singly through InsertPoint or in bulk through
 * ImportPoints, and what becomes of order, duplicates, NaN, values out of range and the ends of
 * the curve. Import feeds pairs to the bulk path by way of a PointArrayBlock. ImportOneByOne
 * builds the same result from the map's public calls, and the randomised test at the end compares
 * the two byte for byte. Filling the list raises curveChanged, so tests that watch a later call's
 * effect on it clear it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "MapFixture.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::graph::test::FillBlock;
using veltrane::graph::test::PlaceAtPixel;
using veltrane::graph::test::PointsOf;
using veltrane::graph::test::PrepareMap;
using veltrane::graph::test::XY;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kTopDb = 20.0 * std::log10(22050.0);

void Import(CGraphDataMgr& map, const std::vector<XY>& pairs) {
  PointArrayBlock block;
  FillBlock(block, pairs);
  map.ImportPoints(block);
}

// The import rules applied one pair at a time through the public operations: the reference that the
// bulk path of ImportPoints must match exactly.
void ImportOneByOne(CGraphDataMgr& map, const std::vector<XY>& pairs) {
  // A lone pair is dropped, not inserted: the curve becomes the two corners.
  if (pairs.size() < 2) {
    map.AddCornerPoints();
    return;
  }
  // Last to first, because InsertPoint puts a point in front of one with the same x. On an empty
  // list, stored pairs (50, 1), (50, 2) go in as (50, 2), then (50, 1) ahead of it, which keeps
  // the stored order. A pair stored twice in a row meets its twin as the first point, which
  // InsertPoint refuses, so the two collapse into one.
  for (std::size_t k = pairs.size(); k-- > 0;) {
    GraphPoint p = {pairs[k].x, pairs[k].y, 0.0, 0.0, 0, 0};
    map.ValueToPixelX(p.x, p.xPixel);
    map.ValueToPixelY(p.y, p.yPixel);
    map.ClampToRange(p);
    if (!std::isnan(p.x) && !std::isnan(p.y)) map.InsertPoint(p);
  }
  // True when the map held nothing before and all the pairs were refused. With points already
  // held, the ends are completed below instead.
  if (map.IsEmpty()) {
    map.AddCornerPoints();
    return;
  }
  // An end gains its corner when it lies more than one pixel's worth of x inside the range. The
  // comparison is strict: a first point at exactly xMin + xScale stays the first.
  if (map.points().At(0).x > map.xMin + map.xScale) {
    GraphPoint p = {map.xMin, map.yMin, 0.0, 0.0, 0, 0};
    map.ValueToPixelX(p.x, p.xPixel);
    map.ValueToPixelY(p.y, p.yPixel);
    map.InsertPoint(p);
  }
  if (map.points().At(map.points().Count() - 1u).x < map.xMax - map.xScale) {
    GraphPoint p = {map.xMax, map.yMax, 0.0, 0.0, 0, 0};
    map.ValueToPixelX(p.x, p.xPixel);
    map.ValueToPixelY(p.y, p.yPixel);
    map.InsertPoint(p);
  }
}

// Compares whole records, so pixel positions and linear values must agree too, not just x and y. A
// failed ASSERT here leaves this helper but not its caller, which has to look at HasFailure
// itself.
void ExpectSameRecords(const CGraphDataMgr& a, const CGraphDataMgr& b) {
  ASSERT_EQ(a.points().Count(), b.points().Count());
  if (a.points().Count() != 0) {
    EXPECT_EQ(std::memcmp(a.points().Data(), b.points().Data(), a.points().Count() * sizeof(GraphPoint)), 0);
  }
  EXPECT_EQ(a.curveChanged, b.curveChanged);
}

TEST(PointInsertion, EmptyOrSinglePairLoadsTheTwoCorners) {
  struct Case {
    bool db;
    double right;
    double top;
    std::vector<XY> stored;
  };
  const std::vector<Case> cases = {
      {false, 22050.0, 22050.0, {}},
      {false, 20000.0, 15000.0, {{500.0, 700.0}}},
      {true, kTopDb, kTopDb, {}},
      {true, kTopDb, 80.0, {{40.0, 40.0}}},
  };
  // The single pairs (500, 700) and (40, 40) must be gone from the result. The lower corner is
  // expected at (10, 10) under the dB flags as well, because SetScaleFlags leaves the minimum
  // where it was, while SetScaleMode would convert it to 20.
  for (const Case& c : cases) {
    CGraphDataMgr map;
    map.SetScaleFlags(c.db, c.db);
    map.SetRangeMax(c.right, c.top);
    Import(map, c.stored);
    EXPECT_EQ(PointsOf(map), (std::vector<XY>{{10.0, 10.0}, {c.right, c.top}})) << c.db;
    EXPECT_TRUE(map.curveChanged);
  }
}

TEST(PointInsertion, StoredValuesAreClampedAndEndsCompleted) {
  struct Case {
    const char* what;
    std::vector<XY> stored;
    std::vector<XY> loaded;
    bool cornersAdded = false;  // AddCornerPoints puts them on the plot's corner pixels
  };
  CGraphDataMgr probe;
  PrepareMap(probe);
  // Read from a prepared map so that 10.0 + u and 22050.0 - u are the same doubles as the import's
  // own limits. Those cases then sit exactly on the strict comparison, and a change to "greater or
  // equal" would add corners and fail.
  const double u = probe.xScale;  // one pixel's worth of x
  const std::vector<Case> cases = {
      {"x below 10, y above Top",
       {{5.0, 100.0}, {1000.0, 30000.0}, {22050.0, 22050.0}},
       {{10.0, 100.0}, {1000.0, 22050.0}, {22050.0, 22050.0}}},
      {"x above Right, y below 10", {{10.0, 10.0}, {30000.0, 1.0}}, {{10.0, 10.0}, {22050.0, 10.0}}},
      {"ends within one pixel's worth",
       {{10.0 + u, 50.0}, {22050.0 - u, 60.0}},
       {{10.0 + u, 50.0}, {22050.0 - u, 60.0}}},
      {"ends further away gain the corners",
       {{10.0 + 2 * u, 50.0}, {22050.0 - 2 * u, 60.0}},
       {{10.0, 10.0}, {10.0 + 2 * u, 50.0}, {22050.0 - 2 * u, 60.0}, {22050.0, 22050.0}}},
      {"consecutive identical pairs collapse",
       {{10.0, 10.0}, {500.0, 600.0}, {500.0, 600.0}, {22050.0, 22050.0}},
       {{10.0, 10.0}, {500.0, 600.0}, {22050.0, 22050.0}}},
      {"y infinities clamp onto the band",
       {{10.0, -kInf}, {22050.0, kInf}},
       {{10.0, 10.0}, {22050.0, 22050.0}}},
      {"x infinities clamp onto the range", {{-kInf, 30.0}, {kInf, 40.0}}, {{10.0, 30.0}, {22050.0, 40.0}}},
      {"NaN x or NaN y is refused, also into an empty list",
       {{10.0, 10.0}, {kNaN, 500.0}, {700.0, kNaN}, {22050.0, 22050.0}, {kNaN, 20.0}},
       {{10.0, 10.0}, {22050.0, 22050.0}}},
      {"all pairs refused leave the corners",
       {{kNaN, 1.0}, {kNaN, 2.0}, {3.0, kNaN}},
       {{10.0, 10.0}, {22050.0, 22050.0}},
       true},
  };
  for (const Case& c : cases) {
    CGraphDataMgr map;
    PrepareMap(map);
    Import(map, c.stored);
    EXPECT_EQ(PointsOf(map), c.loaded) << c.what;
    for (std::size_t i = 0; i < map.points().Count() && !c.cornersAdded; ++i) {
      const GraphPoint& p = map.points().At(i);
      int column = 0;
      int row = 0;
      map.ValueToPixelX(p.x, column);
      map.ValueToPixelY(p.y, row);
      // The pixels must belong to the value held, not the value stored: x = 5 is held as 10 and
      // needs the column of 10. Points added to complete the ends are checked as well.
      EXPECT_EQ(p.xPixel, column) << c.what << " #" << i;
      EXPECT_EQ(p.yPixel, row) << c.what << " #" << i;
      // On a linear scale the displayed and the linear x are one value.
      EXPECT_EQ(p.xLinear, p.x);
    }
  }
}

TEST(PointInsertion, ImportAddsToThePointsAlreadyHeld) {
  CGraphDataMgr map;
  PrepareMap(map);
  // The held corners already reach both ends of the range, so the import has no end to complete
  // and the two pairs land between them.
  map.AddCornerPoints();
  Import(map, {{100.0, 200.0}, {300.0, 400.0}});
  EXPECT_EQ(PointsOf(map),
            (std::vector<XY>{{10.0, 10.0}, {100.0, 200.0}, {300.0, 400.0}, {22050.0, 22050.0}}));
}

TEST(PointInsertion, FourThousandPointsSaveTo65536BytesAndLoadBack) {
  CGraphDataMgr source;
  PrepareMap(source);
  std::vector<XY> pairs;
  for (int i = 0; i < 4096; ++i) pairs.push_back({10.0 + i * 5.0, 10.0 + i * 3.0});
  // The generated pairs stop at x = 20485, far enough from 22050 for the import to add a corner
  // and make 4097 points. Moving the last pair onto the corner keeps the count at 4096 and the
  // saved size at 65536 bytes.
  pairs.back() = {22050.0, 22050.0};
  Import(source, pairs);
  ASSERT_EQ(source.points().Count(), 4096);
  PointArrayBlock saved;
  source.ExportPoints(saved);
  ASSERT_EQ(saved.ByteCount(), 65536u);
  std::vector<unsigned char> bytes(saved.ByteCount());
  saved.WriteBytes(bytes.data());

  PointArrayBlock read;
  read.ReadBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  CGraphDataMgr loaded;
  PrepareMap(loaded);
  loaded.ImportPoints(read);
  EXPECT_EQ(PointsOf(loaded), pairs);
}

// Here index is the expected return value, -1 for a refusal, and after is the whole list.
// InsertPoint does not clamp: 300 and 5 go in although the range is 10 to 200.
TEST(PointInsertion, InsertPointPlacesByX) {
  struct Case {
    const char* what;
    XY point;
    int index;
    std::vector<XY> after;
  };
  const std::vector<XY> start = {{10.0, 10.0}, {100.0, 100.0}, {200.0, 200.0}};
  const std::vector<Case> cases = {
      {"last x, other y: before the last", {200.0, 50.0}, 3, {{10, 10}, {100, 100}, {200, 50}, {200, 200}}},
      {"last point again: before its x", {200.0, 200.0}, 2, {{10, 10}, {100, 100}, {200, 200}, {200, 200}}},
      {"interior x: in front of it", {100.0, 5.0}, 1, {{10, 10}, {100, 5}, {100, 100}, {200, 200}}},
      {"between", {150.0, 5.0}, 2, {{10, 10}, {100, 100}, {150, 5}, {200, 200}}},
      {"beyond the last", {300.0, 5.0}, 3, {{10, 10}, {100, 100}, {200, 200}, {300, 5}}},
      {"before the first", {5.0, 5.0}, 0, {{5, 5}, {10, 10}, {100, 100}, {200, 200}}},
      {"first x, other y", {10.0, 20.0}, 0, {{10, 20}, {10, 10}, {100, 100}, {200, 200}}},
      {"the first point again: refused", {10.0, 10.0}, -1, start},
      {"NaN x: refused", {kNaN, 10.0}, -1, start},
  };
  for (const Case& c : cases) {
    CGraphDataMgr map;
    // The range ends at 200, the last x of start, so the import adds no corner of its own to the
    // three points.
    PrepareMap(map, 200.0, 200.0);
    Import(map, start);
    map.curveChanged = false;
    GraphPoint p = {c.point.x, c.point.y, 0.0, 0.0, 0, 0};
    EXPECT_EQ(map.InsertPoint(p), c.index) << c.what;
    EXPECT_EQ(PointsOf(map), c.after) << c.what;
    // Raised even when the point is refused as a repeat or for its NaN. A full list differs: there
    // the flag stays down.
    EXPECT_TRUE(map.curveChanged) << c.what;
  }
  CGraphDataMgr map;
  GraphPoint p = {1.0, 2.0, 0.0, 0.0, 0, 0};
  EXPECT_EQ(map.InsertPoint(p), 0);
  EXPECT_EQ(map.InsertPoint(p), -1);  // the only point again: refused
}

TEST(PointInsertion, AFullListRefusesAndChangesNothing) {
  CGraphDataMgr map;
  PrepareMap(map, 1e6, 1e6);
  std::vector<XY> pairs;
  for (std::size_t i = 0; i < CGraphDataMgr::kMaxPoints; ++i)
    pairs.push_back({10.0 + static_cast<double>(i), 20.0});
  // With the first pair on xMin and the last on xMax no corner is wanted, and the kMaxPoints pairs
  // alone fill the list.
  pairs.back().x = 1e6;
  Import(map, pairs);
  ASSERT_EQ(map.points().Count(), CGraphDataMgr::kMaxPoints);
  map.curveChanged = false;
  GraphPoint p = {500.5, 30.0, 0.0, 0.0, 0, 0};
  EXPECT_EQ(map.InsertPoint(p), -1);
  EXPECT_EQ(map.points().Count(), CGraphDataMgr::kMaxPoints);
  EXPECT_FALSE(map.curveChanged);
  Import(map, {{600.5, 1.0}, {700.5, 2.0}});
  EXPECT_EQ(map.points().Count(), CGraphDataMgr::kMaxPoints);
  // Index 590 was filled with x = 10 + 590 = 600, so no record in front of the refused 600.5 has
  // moved.
  EXPECT_EQ(map.points().At(590).x, 600.0);
}

// Tricky stored curves: duplicates, equal x with other y, unsorted and reversed runs, NaN, infinities,
// values beyond the range; loaded into an empty list or onto held points.
TEST(PointInsertion, BulkImportEqualsInsertingOneByOne) {
  // Values repeat within the arrays to make equal x and identical pairs frequent.
  const double xs[] = {kNaN, -kInf, 0.0,     10.0,    10.0,    50.0, 50.0,
                       50.0, 100.0, 22049.0, 22050.0, 30000.0, kInf};
  const double ys[] = {kNaN, 10.0, 10.0, 50.0, 50.0, 22050.0, 30000.0, kInf, -kInf, 7.0};
  // The standard fixes the output of mt19937 for a given seed, so a failing round number can be
  // run again.
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    // Between 2 and 41 pairs: fewer than two would take the corner branch and test no insertion.
    std::vector<XY> pairs(2 + random() % 40);
    for (XY& p : pairs) p = {xs[random() % std::size(xs)], ys[random() % std::size(ys)]};
    if (round % 4 == 1) std::sort(pairs.begin(), pairs.end(), [](XY a, XY b) { return a.x < b.x; });
    if (round % 4 == 2) std::sort(pairs.begin(), pairs.end(), [](XY a, XY b) { return a.x > b.x; });

    CGraphDataMgr bulk;
    CGraphDataMgr reference;
    for (CGraphDataMgr* map : {&bulk, &reference}) {
      PrepareMap(*map);
      // Every third round starts from held points, and the even ones among them (0, 6, 12 and so
      // on) from a list out of order, where a search that assumes sorted x could differ between
      // the two paths.
      if (round % 3 == 0) {
        map->AddCornerPoints();
        GraphPoint p = {50.0, 60.0, 0.0, 0.0, 0, 0};
        map->InsertPoint(p);
        if (round % 2 == 0) PlaceAtPixel(*map, 1, POINT{2, 300});  // an unsorted list
      }
      // The setup calls above raise the flag. Clearing it makes the comparison cover what the
      // import alone does to it.
      map->curveChanged = false;
    }
    Import(bulk, pairs);
    ImportOneByOne(reference, pairs);
    ExpectSameRecords(bulk, reference);
    // Stops at the first round that differs, since later ones would bury its number under more
    // failures.
    if (HasFailure()) {
      ADD_FAILURE() << "round " << round;
      return;
    }
  }
}

}  // namespace
