/*
 * Checks CurveRaster against a slow model that follows the definitions literally. Each case gives
 * points, a path, a marker and a clip to both; Expected works out the painted pixels first,
 * because whether a line is hidden depends on them. The test then compares the marker image over
 * the whole clip and the remaining lines, polyline by polyline and vertex by vertex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "graph/CurveRaster.h"

namespace {

using veltrane::graph::CurveRaster;

// A six-pixel disc about its point, as a marker of radius 3 paints it, with the point off centre.
std::vector<POINT> Disc() {
  // Column and row 3 of the pattern are the point itself, so offsets run from -3 to 2 both ways.
  // The top row gives (-1, -3) and (0, -3).
  static const char* const kRows[] = {"..##..", ".####.", "######", "######", ".####.", "..##.."};
  std::vector<POINT> pixels;
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 6; ++x)
      if (kRows[y][x] == '#') pixels.push_back(POINT{x - 3, y - 3});
  return pixels;
}

// Only the pixel fields are filled; the values stay 0.
std::vector<GraphPoint> Curve(const std::vector<POINT>& pixels) {
  std::vector<GraphPoint> points;
  for (const POINT& p : pixels) points.push_back(GraphPoint{0, 0, 0, 0, p.x, p.y});
  return points;
}

// The path of straight segments: the points from the last to the first.
std::vector<POINT> StraightPath(const std::vector<POINT>& pixels) { return {pixels.rbegin(), pixels.rend()}; }

// The definitions, pixel by pixel: a pixel is painted when some marker paints it, and a line is left
// out when every pixel of its ends' box is painted, or when it was drawn before (ends in the clip).
struct Expected {
  Expected(const std::vector<GraphPoint>& points, const std::vector<POINT>& path,
           const std::vector<POINT>& marker, const RECT& clip)
      : clip_(clip) {
    for (LONG y = clip.top; y < clip.bottom; ++y)
      for (LONG x = clip.left; x < clip.right; ++x) {
        // The sums are taken in 64 bits, since a point at the largest LONG plus an offset of 2
        // would overflow.
        bool hit = false;
        for (const GraphPoint& p : points)
          for (const POINT& o : marker)
            hit = hit || (std::int64_t{p.xPixel} + o.x == x && std::int64_t{p.yPixel} + o.y == y);
        painted.push_back(hit);
      }
    // True while the line before was kept, so that the next one can extend its polyline.
    bool open = false;
    for (std::size_t k = 1; k < path.size(); ++k) {
      const POINT a = path[k - 1], b = path[k];
      bool covered = true;
      // Stops at the first unpainted pixel, so even a box that spans the whole LONG range ends
      // quickly. The 64-bit counters can step past the largest LONG, where a LONG would overflow.
      for (std::int64_t y = std::min(a.y, b.y); covered && y <= std::max(a.y, b.y); ++y)
        for (std::int64_t x = std::min(a.x, b.x); covered && x <= std::max(a.x, b.x); ++x)
          covered = Painted(x, y);
      // The direction counts. In "back and forth" the path starts at (36, 28) and then swings
      // between (5, 5) and (30, 20): one line each way is kept, the two repeats are dropped, and a
      // single polyline of four vertices remains.
      const std::array<LONG, 4> ends = {a.x, a.y, b.x, b.y};
      const bool again = InClip(a) && InClip(b) && std::find(drawn.begin(), drawn.end(), ends) != drawn.end();
      if (covered || again) {
        // A dropped line breaks the polyline, and the next kept line starts a new one at its own
        // first end.
        open = false;
        continue;
      }
      drawn.push_back(ends);
      if (!open) lines.push_back({a});
      open = true;
      lines.back().push_back(b);
    }
  }
  bool InClip(POINT p) const {
    return p.x >= clip_.left && p.x < clip_.right && p.y >= clip_.top && p.y < clip_.bottom;
  }
  bool Painted(std::int64_t x, std::int64_t y) const {
    // Nothing outside the clip counts as painted, so a line that leaves the clip is never covered.
    if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) return false;
    return painted[static_cast<std::size_t>((y - clip_.top) * (clip_.right - clip_.left) + (x - clip_.left))];
  }

  RECT clip_;
  std::vector<bool> painted;
  std::vector<std::vector<POINT>> lines;
  std::vector<std::array<LONG, 4>> drawn;
};

TEST(CurveRaster, PaintsTheMarkersAndKeepsTheLinesTheyDoNotHide) {
  constexpr LONG kMin = std::numeric_limits<LONG>::min(), kMax = std::numeric_limits<LONG>::max();
  const RECT clip = {0, 0, 40, 30};
  struct Case {
    const char* name;
    std::vector<POINT> pixels;
    bool markers;
    std::vector<POINT> path = {};  // empty: straight between the points
  };
  // In "one pixel between the markers" the discs about x = 10 and x = 17 cover columns 7 to 12 and
  // 14 to 19; column 13 stays free, so the line is kept. In "hidden between shown" the two short
  // lines in the middle are covered, which leaves two polylines of two vertices.
  for (const Case& c : {
           Case{"apart", {{5, 5}, {30, 20}}, true},
           Case{"neighbours", {{10, 10}, {11, 10}, {12, 12}, {12, 12}, {14, 13}}, true},
           Case{"one pixel between the markers", {{10, 10}, {17, 10}, {17, 17}}, true},
           Case{"hidden between shown", {{2, 2}, {20, 10}, {21, 11}, {22, 10}, {35, 25}}, true},
           Case{"over the clip's edges", {{-2, 1}, {0, 0}, {39, 29}, {41, 31}, {20, -2}}, true},
           Case{"far outside", {{kMin, kMin}, {10, 10}, {kMax, 5}, {kMax, kMax}}, true},
           Case{"no markers", {{3, 3}, {3, 3}, {4, 4}}, false},
           Case{"back and forth", {{5, 5}, {30, 20}, {5, 5}, {30, 20}, {5, 5}, {36, 28}}, true},
           Case{"bending between its points",
                {{2, 28}, {20, 20}, {38, 2}},
                true,
                {{38, 2}, {37, 2}, {30, 3}, {21, 20}, {20, 20}, {19, 27}, {18, 27}, {10, 28}, {2, 28}}},
       }) {
    const std::vector<GraphPoint> points = Curve(c.pixels);
    const std::vector<POINT> path = c.path.empty() ? StraightPath(c.pixels) : c.path;
    const std::vector<POINT> marker = c.markers ? Disc() : std::vector<POINT>{};
    CurveRaster raster;
    raster.Build(points.data(), points.size(), path, marker, clip);
    const Expected expected(points, path, marker, clip);

    // The image may be smaller than the clip. A pixel outside it counts as unpainted, and rows and
    // columns inside it are counted from its top left corner.
    const RECT& image = raster.ImageRect();
    for (LONG y = clip.top; y < clip.bottom; ++y)
      for (LONG x = clip.left; x < clip.right; ++x) {
        const bool inImage = x >= image.left && x < image.right && y >= image.top && y < image.bottom;
        const bool painted =
            inImage && raster.ImageRow(static_cast<std::size_t>(y - image.top))[x - image.left];
        ASSERT_EQ(painted, expected.Painted(x, y)) << c.name << " at " << x << "," << y;
      }

    // The vertices of all polylines lie in one array, and Counts tells how many belong to each in
    // turn.
    std::vector<std::vector<POINT>> lines;
    std::size_t next = 0;
    for (std::uint32_t count : raster.Counts()) {
      lines.emplace_back(raster.Vertices().begin() + next, raster.Vertices().begin() + next + count);
      next += count;
    }
    // No vertex may be left over after the last polyline.
    ASSERT_EQ(next, raster.Vertices().size()) << c.name;
    ASSERT_EQ(lines.size(), expected.lines.size()) << c.name;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      ASSERT_EQ(lines[k].size(), expected.lines[k].size()) << c.name << " polyline " << k;
      for (std::size_t v = 0; v < lines[k].size(); ++v) {
        EXPECT_EQ(lines[k][v].x, expected.lines[k][v].x) << c.name << " polyline " << k << " vertex " << v;
        EXPECT_EQ(lines[k][v].y, expected.lines[k][v].y) << c.name << " polyline " << k << " vertex " << v;
      }
    }
  }
}

}  // namespace
