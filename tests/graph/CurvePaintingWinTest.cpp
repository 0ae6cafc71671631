/*
 * Compares the map's own painting, pixel by pixel, with a plain drawing of the same curve. One map
 * holds the curve and a second one the same axes without points; each is laid out on its own
 * canvas of equal size before it is painted. DrawCurveLiterally then adds the curve to the second
 * canvas from the first map's points, and the two pixel arrays must be equal.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CurvePaintingWin.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::test::Canvas;
using veltrane::test::CurveCase;
using veltrane::test::CurveShape;
using veltrane::test::DrawCurveLiterally;
using veltrane::test::LoadCurve;

// Stays the same for every case, so a smaller bitmap cuts the plot off instead of shrinking it.
constexpr RECT kArea = {0, 0, 560, 360};

struct PaintCase {
  CurveCase curve;
  int width;  // of the bitmap; narrower than the area, the plot runs past its edge
  int height;
};

class CurvePainting : public ::testing::TestWithParam<PaintCase> {};

// Paint against the plain drawing: the same map without points paints the background, and the curve
// goes on top point by point.
TEST_P(CurvePainting, GivesThePixelsOfDrawingPointByPoint) {
  const PaintCase& c = GetParam();
  CGraphDataMgr map, background;
  LoadCurve(map, c.curve);
  // Zero points but the same shape and db flag, so both maps get matching axes and labels.
  LoadCurve(background, CurveCase{c.curve.name, 0, c.curve.shape, c.curve.db});
  // A point lost or merged while loading would make the case thinner than its name says.
  ASSERT_EQ(map.points().Count(), c.curve.count);

  Canvas fast(c.width, c.height), plain(c.width, c.height);
  map.Layout(&fast.Dc(), kArea);
  ASSERT_TRUE(map.Paint(&fast.Dc()));
  background.Layout(&plain.Dc(), kArea);
  // Paint returns false when there are no points to draw.
  ASSERT_FALSE(background.Paint(&plain.Dc()));
  const std::vector<std::uint32_t> withoutCurve = plain.Pixels();
  DrawCurveLiterally(plain.Dc(), map);

  const std::vector<std::uint32_t> expected = plain.Pixels(), actual = fast.Pixels();
  // Without this, a curve that drew nothing on either canvas would pass.
  ASSERT_NE(expected, withoutCurve);
  std::size_t differing = 0, first = 0;
  // Runs from the end so that `first` is left at the lowest differing index. At width 560, index
  // 1130 is column 10, row 2.
  for (std::size_t i = expected.size(); i-- > 0;) {
    if (expected[i] == actual[i]) continue;
    ++differing;
    first = i;
  }
  EXPECT_EQ(differing, 0u) << "first at column " << first % c.width << ", row " << first / c.width;
}

// The names become test names, so each must be unique and made of letters and digits. 65535 is the
// most points a list holds. The last two cases use a 400 x 250 bitmap for the 560 x 360 area.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurvePainting,
    ::testing::Values(PaintCase{{"Sparse100", 100, CurveShape::kNoisy, false}, 560, 360},
                      PaintCase{{"Sparse1000", 1000, CurveShape::kNoisy, false}, 560, 360},
                      PaintCase{{"Smooth4096", 4096, CurveShape::kSmooth, false}, 560, 360},
                      PaintCase{{"Smooth4096Db", 4096, CurveShape::kSmooth, true}, 560, 360},
                      PaintCase{{"Clustered4096", 4096, CurveShape::kClustered, false}, 560, 360},
                      PaintCase{{"Zigzag4096", 4096, CurveShape::kZigzag, false}, 560, 360},
                      PaintCase{{"Smooth65535", 65535, CurveShape::kSmooth, false}, 560, 360},
                      PaintCase{{"Noisy65535", 65535, CurveShape::kNoisy, false}, 560, 360},
                      PaintCase{{"Noisy65535Db", 65535, CurveShape::kNoisy, true}, 560, 360},
                      PaintCase{{"Clustered65535Db", 65535, CurveShape::kClustered, true}, 560, 360},
                      PaintCase{{"Zigzag65535", 65535, CurveShape::kZigzag, false}, 560, 360},
                      PaintCase{{"Spans600", 600, CurveShape::kSpans, false}, 560, 360},
                      PaintCase{{"Spans600Db", 600, CurveShape::kSpans, true}, 560, 360},
                      PaintCase{{"Spans65535Db", 65535, CurveShape::kSpans, true}, 560, 360},
                      PaintCase{{"Zigzag4096Db", 4096, CurveShape::kZigzag, true}, 560, 360},
                      PaintCase{{"NoisyPastTheEdge", 4096, CurveShape::kNoisy, false}, 400, 250},
                      PaintCase{{"SpansPastTheEdgeDb", 4096, CurveShape::kSpans, true}, 400, 250}),
    [](const ::testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.curve.name); });

}  // namespace
