/*
 * Drives the interactive editing of a curve: finding a point under a press, adding, dragging,
 * merging, deleting and restoring it. The fixture loads five points into a map with a known plot,
 * and tests that need an untouched curve load their own. Presses and releases are pixels, while
 * the results are checked both as pixels and as axis values. Several calls write back through
 * their arguments, so the index and mouse position are passed as variables and checked afterwards.
 * The change flag is cleared after loading, which lets a test tell its own edit from the import.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "MapFixture.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::graph::test::FillBlock;
using veltrane::graph::test::PlaceAtPixel;
using veltrane::graph::test::PointsOf;
using veltrane::graph::test::PrepareMap;
using veltrane::graph::test::XY;

// Plot 500 x 300 pixels at (30, 20); five points, the ends on the corners.
class MapEditing : public ::testing::Test {
 protected:
  void SetUp() override { Load(map); }
  // Static and given the map, so that a test can load a fresh one for each case instead of sharing
  // the fixture's. A failed assertion here leaves just this function, not the test that called it.
  static void Load(CGraphDataMgr& m) {
    PrepareMap(m);
    PointArrayBlock block;
    FillBlock(block, {{10, 10}, {5000, 5000}, {10000, 10000}, {15000, 15000}, {22050, 22050}});
    m.ImportPoints(block);
    ASSERT_EQ(m.points().Count(), 5);
    // The flag starts false, so a later true comes from the edit under test.
    m.curveChanged = false;
  }
  static POINT PixelOf(const CGraphDataMgr& m, int index) {
    return POINT{m.points().At(index).xPixel, m.points().At(index).yPixel};
  }
  POINT PixelOf(int index) const { return PixelOf(map, index); }
  std::vector<double> Xs() const {
    std::vector<double> out;
    for (const XY& p : PointsOf(map)) out.push_back(p.x);
    return out;
  }

  CGraphDataMgr map;
};

TEST_F(MapEditing, InPlotAndBandIncludesTheEdges) {
  struct Case {
    POINT pixel;
    bool inside;
  };
  // The plot's four edges count as inside: 30 and 530 across, 20 and 320 down. One pixel beyond
  // them is outside.
  for (const Case& c : {Case{{30, 20}, true}, Case{{530, 320}, true}, Case{{29, 100}, false},
                        Case{{531, 100}, false}, Case{{100, 19}, false}, Case{{100, 321}, false}}) {
    GraphPoint p = {};
    EXPECT_EQ(map.InPlotAndBand(c.pixel, p), c.inside) << c.pixel.x << "," << c.pixel.y;
  }
  // Two flat lines, at 15000 and 1000. A row is worth about 73.47, so they lie near rows 116 and
  // 307; row 200 is about 8826 and falls between them.
  map.SetBandLines(0.0, 15000.0, 0.0, 1000.0);
  GraphPoint p = {};
  EXPECT_FALSE(map.InPlotAndBand(POINT{100, 21}, p));   // above the band's upper line
  EXPECT_FALSE(map.InPlotAndBand(POINT{100, 319}, p));  // below its lower line
  EXPECT_TRUE(map.InPlotAndBand(POINT{100, 200}, p));
  EXPECT_EQ(p.xPixel, 100);
  EXPECT_EQ(p.yPixel, 200);
}

TEST_F(MapEditing, HitTestTakesTheNearestWithinTwelvePixels) {
  const POINT target = PixelOf(2);
  struct Case {
    int dx;
    int dy;
    int index;
  };
  // The distance is measured diagonally, not per axis: (9, 9) is about 12.7 pixels away and
  // misses, although both offsets are below 12. Exactly 12 still hits. A hit moves the press onto
  // the point's pixel.
  for (const Case& c : {Case{0, 0, 2}, Case{12, 0, 2}, Case{0, -12, 2}, Case{13, 0, -1}, Case{9, 9, -1}}) {
    POINT press = {target.x + c.dx, target.y + c.dy};
    EXPECT_EQ(map.HitTest(press), c.index) << c.dx << "," << c.dy;
    if (c.index >= 0) {
      EXPECT_EQ(press.x, target.x);
      EXPECT_EQ(press.y, target.y);
    } else {
      EXPECT_EQ(press.x, target.x + c.dx);  // a miss leaves the pixel alone
    }
  }
  // A map without points must report a miss rather than read a first point.
  CGraphDataMgr empty;
  POINT press = {0, 0};
  EXPECT_EQ(empty.HitTest(press), -1);
}

TEST_F(MapEditing, HitTestTiesGoToTheLowerIndexAndTheScanStopsAfterFourMisses) {
  struct Case {
    std::vector<POINT> pixels;  // of points 0..4
    int index;
  };
  // The scan runs from the last index down, so in the first case point 2 is met first, and point
  // 1, also 2 pixels away, replaces it.
  const std::vector<Case> cases = {
      {{{100, 100}, {104, 100}, {108, 100}, {300, 100}, {400, 100}}, 1},  // press (106, 100): 1 and 2 tie
      {{{106, 100}, {400, 400}, {400, 400}, {400, 400}, {107, 100}}, 0},  // three misses: 0 still reached
  };
  // Only the pixels matter to the hit test.
  const auto place = [this](const std::vector<POINT>& pixels) {
    for (std::size_t i = 0; i < pixels.size(); ++i) PlaceAtPixel(map, static_cast<int>(i), pixels[i]);
  };
  for (const Case& c : cases) {
    place(c.pixels);
    // Declared anew for each case because a hit overwrites it.
    POINT press = {106, 100};
    EXPECT_EQ(map.HitTest(press), c.index);
  }
  // Four misses after the hit on point 5 end the scan before the exact hit on point 0.
  GraphPoint sixth = {7000.0, 7000.0, 0.0, 0.0, 0, 0};
  ASSERT_GE(map.InsertPoint(sixth), 0);
  place({{106, 100}, {400, 400}, {400, 400}, {400, 400}, {400, 400}, {107, 100}});
  POINT press = {106, 100};
  EXPECT_EQ(map.HitTest(press), 5);
}

TEST_F(MapEditing, PressAddsAPointWhereNoneIsNearAndSelectsOtherwise) {
  // About 7 pixels from point 1, so the press selects it and neither the count nor the change flag
  // moves.
  POINT close = {PixelOf(1).x + 5, PixelOf(1).y - 5};
  EXPECT_EQ(map.SelectOrAddAtPixel(close), 1);
  EXPECT_EQ(map.points().Count(), 5);
  EXPECT_FALSE(map.curveChanged);

  // More than 12 pixels from the loaded points and inside the plot, so a point is added on exactly
  // this pixel.
  POINT free = {400, 60};
  const int added = map.SelectOrAddAtPixel(free);
  ASSERT_EQ(map.points().Count(), 6);
  ASSERT_GE(added, 0);
  EXPECT_EQ(map.points().At(added).xPixel, 400);
  EXPECT_EQ(map.points().At(added).yPixel, 60);
  EXPECT_TRUE(map.curveChanged);

  // Left of the plot, which starts at column 30: nothing is added and no index is returned.
  POINT outside = {10, 60};
  EXPECT_EQ(map.SelectOrAddAtPixel(outside), -1);
  EXPECT_EQ(map.points().Count(), 6);

  CGraphDataMgr fresh;  // fewer than two points: the press adds one and selects it
  PrepareMap(fresh);
  POINT first = {200, 200};
  EXPECT_EQ(fresh.SelectOrAddAtPixel(first), 0);
  EXPECT_EQ(fresh.points().Count(), 1);
}

TEST_F(MapEditing, OnlyInteriorPointsAreDeleted) {
  // Both ends, 0 and 4, are refused as well as indexes outside the list, and a refused deletion
  // must not mark the curve as changed.
  for (int index : {-1, 0, 4, 5, 99}) {
    map.DeletePoint(index);
    EXPECT_EQ(map.points().Count(), 5) << index;
  }
  EXPECT_FALSE(map.curveChanged);
  // Hits the last point before deleting another one: the argument decides what goes, not the point
  // hit last.
  POINT onLast = PixelOf(4);
  ASSERT_EQ(map.HitTest(onLast), 4);
  map.DeletePoint(2);
  EXPECT_EQ(Xs(), (std::vector<double>{10, 5000, 15000, 22050}));
  EXPECT_TRUE(map.curveChanged);
}

TEST_F(MapEditing, DragBoundsKeepTheEndsOnTheAxesAndInteriorsBetweenNeighbours) {
  struct Case {
    int index;
    POINT mouse;
    int column;  // where the point goes
  };
  // A neighbour's column is itself allowed, so an interior point can come to lie directly above or
  // below its neighbour. MergeNeighbours deals with that afterwards.
  const int next = PixelOf(3).x;
  const int previous = PixelOf(1).x;
  for (const Case& c : {Case{0, {300, 200}, 30}, Case{4, {100, 200}, 530}, Case{2, {520, 200}, next},
                        Case{2, {40, 200}, previous}, Case{2, {300, 200}, 300}}) {
    // A drag changes the curve, so each case starts from a fresh one; otherwise the neighbours'
    // columns taken above would no longer hold.
    CGraphDataMgr m;
    Load(m);
    int index = c.index;
    POINT mouse = c.mouse;
    m.DragPoint(index, mouse);
    const GraphPoint& p = m.points().At(c.index);
    EXPECT_EQ(p.xPixel, c.column) << c.index;
    // The mouse position is written back too, and so follows the point to the column it was held
    // at.
    EXPECT_EQ(mouse.x, c.column) << c.index;
    EXPECT_EQ(p.yPixel, 200);
    // With linear axes the linear copy equals the value; it has to be refreshed along with it.
    EXPECT_EQ(p.xLinear, p.x);
    EXPECT_TRUE(m.curveChanged);
  }
  int first = 0;
  POINT mouse = {300, 100};
  map.DragPoint(first, mouse);
  // The value is exactly the axis minimum, not one computed from a nearby pixel.
  EXPECT_EQ(map.points().At(0).x, map.xMin);

  CGraphDataMgr single;  // the only point may go anywhere in the plot
  PrepareMap(single);
  GraphPoint p = {100.0, 100.0, 0.0, 0.0, 0, 0};
  single.InsertPoint(p);
  int only = 0;
  mouse = {300, 100};
  single.DragPoint(only, mouse);
  EXPECT_EQ(single.points().At(0).xPixel, 300);
  int none = -1;
  single.DragPoint(none, mouse);  // ignored
}

TEST_F(MapEditing, DragStaysInThePlotAndTheBand) {
  int index = 2;
  // Row -50 is held at the plot's top, row 20. The value there is computed from the pixel, hence
  // the tolerance.
  POINT mouse = {300, -50};  // above the plot
  map.DragPoint(index, mouse);
  EXPECT_EQ(map.points().At(2).yPixel, 20);
  EXPECT_EQ(mouse.y, 20);
  EXPECT_NEAR(map.points().At(2).y, map.yMax, 1e-9);

  map.SetBandLines(0.0, 15000.0, 0.0, 1000.0);
  for (POINT m : {POINT{300, 25}, POINT{300, 330}}) {
    // Row 25 is worth about 21682, above the upper line, and row 330 lies below the plot, so the
    // two drags end on opposite lines.
    const double bound = m.y < 100 ? 15000.0 : 1000.0;
    map.DragPoint(index, m);
    const GraphPoint& p = map.points().At(2);
    // On a band line the point takes the line's own value, exactly, and its row is then derived
    // from that value. Reading the value back from the row would put it slightly off the line.
    EXPECT_EQ(p.y, bound);
    int row = 0;
    map.ValueToPixelY(bound, row);
    EXPECT_EQ(p.yPixel, row);
    EXPECT_EQ(m.y, row);
    EXPECT_EQ(p.yLinear, bound);
  }
}

TEST_F(MapEditing, MergeRemovesTheNeighbourOrTheDroppedPoint) {
  // An interior neighbour gives way to the dropped point, but an end stays and the dropped point
  // goes. The index is updated to match: point 3 dropped on point 2 becomes index 2, and point 1
  // dropped on the first becomes index 0. One row apart in the same column still merges; one
  // column and one row apart does not.
  struct Case {
    const char* what;
    int index;
    POINT offset;  // of the release from the pixel of the point dropped on
    int onto;
    std::vector<int> kept;  // original indexes left, in order
    int indexAfter;
  };
  const std::vector<Case> cases = {
      {"onto the next interior", 1, {0, 0}, 2, {0, 1, 3, 4}, 1},
      {"one row beside the next", 1, {0, 1}, 2, {0, 1, 3, 4}, 1},
      {"onto the previous interior", 3, {0, 0}, 2, {0, 1, 3, 4}, 2},
      {"onto the last", 3, {0, 0}, 4, {0, 1, 2, 4}, 3},
      {"onto the first", 1, {0, 0}, 0, {0, 2, 3, 4}, 0},
      {"diagonal neighbour stays", 1, {-1, 1}, 2, {0, 1, 2, 3, 4}, 1},
  };
  for (const Case& c : cases) {
    CGraphDataMgr m;
    Load(m);
    std::vector<XY> original = PointsOf(m);
    const POINT target = PixelOf(m, c.onto);
    POINT release = {target.x + c.offset.x, target.y + c.offset.y};
    int index = c.index;
    m.DragPoint(index, release);
    // The drag changed this point's values, so the original list has to take them over before the
    // expected points are picked from it by index.
    original[c.index] = {m.points().At(c.index).x, m.points().At(c.index).y};
    m.MergeNeighbours(index);
    std::vector<XY> expected;
    for (int k : c.kept) expected.push_back(original[k]);
    EXPECT_EQ(PointsOf(m), expected) << c.what;
    EXPECT_EQ(index, c.indexAfter) << c.what;
  }
}

// A point's values lie between pixels: the pixel they give reads back as other values, so a
// cancelled drag puts back the values themselves, in either scale.
TEST_F(MapEditing, CancelledDragPutsBackThePointsValues) {
  for (const bool log : {false, true}) {
    CGraphDataMgr m;
    Load(m);
    if (log) m.SetScaleMode(true, true);
    PointArrayBlock block;
    FillBlock(block, {{log ? 80.1257 : 10145.68, log ? 70.3 : 10450.0}, {log ? 60.0 : 2000.0, 3000.0}});
    m.ImportPoints(block);
    // The block gives its larger x first, so the point is looked up by value instead of by its
    // place in the block. An index still at -1 fails the assertion below.
    int index = -1;
    for (std::size_t i = 0; i < m.points().Count(); ++i)
      if (m.points().At(i).x == block.At(0).x) index = static_cast<int>(i);
    ASSERT_GT(index, 0) << log;
    const GraphPoint before = m.points().At(index);
    int dragged = index;
    POINT mouse = {before.xPixel + 1, before.yPixel - 40};
    m.DragPoint(dragged, mouse);
    // The drag has set the flag; clearing it shows that restoring a point marks the curve as
    // changed by itself.
    m.curveChanged = false;
    m.RestorePoint(index, before);
    const GraphPoint& after = m.points().At(index);
    EXPECT_EQ(after.x, before.x) << log;
    EXPECT_EQ(after.y, before.y) << log;
    EXPECT_EQ(after.xLinear, before.xLinear) << log;
    EXPECT_EQ(after.yLinear, before.yLinear) << log;
    EXPECT_EQ(after.xPixel, before.xPixel) << log;
    EXPECT_EQ(after.yPixel, before.yPixel) << log;
    EXPECT_TRUE(m.curveChanged) << log;
  }

  // Setting the cursor stores the pixel and marks it as pending.
  map.SetCursorPoint(POINT{7, 8});
  EXPECT_TRUE(map.cursorPending);
  EXPECT_EQ(map.cursor.x, 7);
  EXPECT_EQ(map.cursor.y, 8);
}

// A Top beyond the double range once in Hz (a dB scale switched to linear) makes the plot's scale
// infinite, and the bottom row the value of no point: a drag or a move there leaves the point alone.
TEST_F(MapEditing, AnEditToAPixelWithoutAValueKeepsThePoint) {
  // The bottom row is zero rows from the axis, and zero times infinity is NaN. Ten rows higher,
  // -10 times minus infinity is plus infinity, which can be held at a bound.
  map.yScale = -std::numeric_limits<double>::infinity();
  const auto before = PointsOf(map);
  int index = 2;
  POINT bottom = {PixelOf(2).x, map.plot.bottom};
  map.DragPoint(index, bottom);
  EXPECT_EQ(PointsOf(map), before);
  // The same pixel by way of RestorePoint instead of DragPoint; the points must stay as they were
  // here too.
  PlaceAtPixel(map, 2, POINT{PixelOf(2).x, map.plot.bottom});
  EXPECT_EQ(PointsOf(map), before);
  POINT above = {PixelOf(2).x, map.plot.bottom - 10};
  map.DragPoint(index, above);  // an infinite value is a value: the band's top holds it
  EXPECT_EQ(map.points().At(2).y, 22050.0);
}

}  // namespace
