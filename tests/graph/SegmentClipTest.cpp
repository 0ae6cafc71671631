/*
 * Checks that ClipSegment cuts a segment to a rectangle in place, keeps its direction, and returns
 * false when nothing lies inside. All four edges count as inside.
 */
#include <gtest/gtest.h>

#include <limits>

#include "graph/SegmentClip.h"

namespace {

using veltrane::graph::ClipSegment;

TEST(SegmentClip, KeepsThePartInsideTheEdges) {
  constexpr LONG kMin = std::numeric_limits<LONG>::min(), kMax = std::numeric_limits<LONG>::max();
  const RECT rect = {0, 0, 100, 100};
  struct Case {
    const char* name;
    POINT a, b;
    bool inside;
    POINT clippedA, clippedB;
  };
  // Rounding: from (-10, 0) to (20, 4) the line meets x = 0 at y = 4 * 10 / 30 = 1.33, so row 1.
  // The int32 ends are 2^32 - 1 apart, more than a LONG can hold, so the differences need a wider
  // type.
  for (const Case& c : {
           Case{"inside", {10, 20}, {90, 70}, true, {10, 20}, {90, 70}},
           Case{"on the edges", {0, 100}, {100, 0}, true, {0, 100}, {100, 0}},
           Case{"one end out", {-100, 50}, {50, 50}, true, {0, 50}, {50, 50}},
           Case{"through", {150, 150}, {-50, -50}, true, {100, 100}, {0, 0}},
           Case{"rounded to a pixel", {-10, 0}, {20, 4}, true, {0, 1}, {20, 4}},
           Case{"int32 ends", {kMin, 50}, {kMax, 50}, true, {0, 50}, {100, 50}},
           Case{"beside", {-10, -10}, {-5, 200}, false, {}, {}},
           Case{"a point", {5, 5}, {5, 5}, true, {5, 5}, {5, 5}},
           Case{"a point outside", {101, 5}, {101, 5}, false, {}, {}},
       }) {
    POINT a = c.a, b = c.b;
    ASSERT_EQ(ClipSegment(a, b, rect), c.inside) << c.name;
    if (!c.inside) continue;
    EXPECT_EQ(a.x, c.clippedA.x) << c.name;
    EXPECT_EQ(a.y, c.clippedA.y) << c.name;
    EXPECT_EQ(b.x, c.clippedB.x) << c.name;
    EXPECT_EQ(b.y, c.clippedB.y) << c.name;
  }
  // The segment would lie inside the same rectangle with left and right in order.
  POINT a = {5, 5}, b = {6, 6};
  EXPECT_FALSE(ClipSegment(a, b, RECT{10, 0, 0, 10}));  // a reversed rectangle holds nothing
}

}  // namespace
