#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MapFixture.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::graph::test::PrepareMap;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(MapModel, ConstructionSetsTheDefaults) {
  CGraphDataMgr map;
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.points().Data(), nullptr);
  EXPECT_FALSE(map.logX);
  EXPECT_FALSE(map.logY);
  EXPECT_EQ(map.xScale, 1.0);
  EXPECT_EQ(map.yScale, 1.0);
  EXPECT_TRUE(map.showBand);
  EXPECT_EQ(map.markerRadius, 3);
  EXPECT_FALSE(map.confirmAdd);
  EXPECT_EQ(map.xTitle, CString(L"X"));
  EXPECT_EQ(map.yTitle, CString(L"Y"));
  EXPECT_EQ(map.xLabelScale, 100.0);
  EXPECT_EQ(map.yLabelScale, 100.0);
  EXPECT_FALSE(map.curveChanged);
  EXPECT_FALSE(map.labelsChanged);
  EXPECT_FALSE(map.font.IsNull());
  EXPECT_FALSE(map.dashPen.IsNull());
  EXPECT_FALSE(map.dotPen.IsNull());
}

TEST(MapModel, SetRangeFillsLinearCopiesAndResetsTheBand) {
  CGraphDataMgr map;
  map.SetBandLines(1.0, 2.0, 3.0, 4.0);
  EXPECT_TRUE(map.showBand);
  map.SetScaleFlags(true, false);
  map.SetRange(20.0, 80.0, 10.0, 500.0);
  EXPECT_FALSE(map.showBand);
  EXPECT_DOUBLE_EQ(map.xMinLinear, 10.0);
  EXPECT_DOUBLE_EQ(map.xMaxLinear, 10000.0);
  EXPECT_EQ(map.yMinLinear, 10.0);
  EXPECT_EQ(map.yMaxLinear, 500.0);
  EXPECT_EQ(map.upperSlope, 0.0);
  EXPECT_EQ(map.upperOffset, 500.0);
  EXPECT_EQ(map.lowerSlope, 0.0);
  EXPECT_EQ(map.lowerOffset, 10.0);
  map.SetRangeMax(22050.0, 11025.0);
  double a, b, c, d;
  map.GetRange(a, b, c, d);
  EXPECT_EQ(a, 10.0);
  EXPECT_EQ(b, 22050.0);
  EXPECT_EQ(c, 10.0);
  EXPECT_EQ(d, 11025.0);
}

TEST(MapModel, StepsAndTitlesMarkTheLabels) {
  CGraphDataMgr map;
  PrepareMap(map, 22050.0, 22050.0, RECT{0, 0, 500, 300});
  map.SetGridSteps(2000.0, 2000.0);
  EXPECT_TRUE(map.labelsChanged);
  EXPECT_DOUBLE_EQ(map.xStepPx, 2000.0 / 44.08);
  EXPECT_LT(map.yStepPx, 0.0);
  map.labelsChanged = false;
  map.SetAxisTitles(L"In", L"Out");
  EXPECT_TRUE(map.labelsChanged);
  EXPECT_EQ(map.xTitle, CString(L"In"));
  EXPECT_EQ(map.yTitle, CString(L"Out"));
}

TEST(MapModel, ValuesMapToPixelsOfAFiveHundredColumnPlot) {
  CGraphDataMgr map;
  PrepareMap(map, 22050.0, 22050.0, RECT{30, 20, 530, 320});
  struct Case {
    double value;
    int column;
    int row;
  };
  const double xUnit = map.xScale;
  for (const Case& c : {Case{10.0, 30, 320}, Case{22050.0, 529, 21}, Case{10.0 + xUnit, 30, 320},
                        Case{10.0 + 2 * xUnit, 31, 320}, Case{5.0, 30, 320}, Case{-100.0, 28, 0}}) {
    int column = 0;
    int row = 0;
    map.ValueToPixelX(c.value, column);
    map.ValueToPixelY(c.value, row);
    EXPECT_EQ(column, c.column) << c.value;
    if (c.value == 10.0 || c.value == 22050.0) {
      EXPECT_EQ(row, c.row) << c.value;
    }
  }
  double value = 0.0;
  map.PixelToValueX(30, value);
  EXPECT_EQ(value, 10.0);
  map.PixelToValueX(530, value);
  EXPECT_DOUBLE_EQ(value, 22050.0);
  map.PixelToValueY(20, value);
  EXPECT_DOUBLE_EQ(value, 22050.0);
  map.PixelToValueY(320, value);
  EXPECT_EQ(value, 10.0);
}

TEST(MapModel, NonFiniteAndHugeValuesGiveDefinedPixels) {
  CGraphDataMgr map;
  PrepareMap(map, 22050.0, 22050.0, RECT{30, 20, 530, 320});
  struct Case {
    double value;
    int column;
    int row;
  };
  // The offset from the axis stops at the int32 range, and so does the sum.
  for (const Case& c :
       {Case{kNaN, 30, 320}, Case{kInf, kIntMax, kIntMin + 320}, Case{-kInf, kIntMin + 30, kIntMax},
        Case{1e300, kIntMax, kIntMin + 320}, Case{-1e300, kIntMin + 30, kIntMax}}) {
    int column = 0;
    int row = 0;
    map.ValueToPixelX(c.value, column);
    map.ValueToPixelY(c.value, row);
    EXPECT_EQ(column, c.column) << c.value;
    EXPECT_EQ(row, c.row) << c.value;
  }
  // Extreme pixels map back to finite values without overflow.
  double value = 0.0;
  map.PixelToValueX(kIntMin, value);
  EXPECT_TRUE(std::isfinite(value));
  map.PixelToValueY(kIntMax, value);
  EXPECT_TRUE(std::isfinite(value));
}

TEST(MapModel, ComputeLinearFollowsEachAxisFlag) {
  CGraphDataMgr map;
  map.SetScaleFlags(true, false);
  GraphPoint p = {40.0, 40.0, 0.0, 0.0, 0, 0};
  map.ComputeLinear(p);
  EXPECT_DOUBLE_EQ(p.xLinear, 100.0);
  EXPECT_EQ(p.yLinear, 40.0);
}

TEST(MapModel, CopyFromDuplicatesTheModelButNotTheGdiObjects) {
  CGraphDataMgr source;
  PrepareMap(source, 20000.0, 15000.0);
  source.SetScaleFlags(true, true);
  source.SetRange(20.0, 86.0, 20.0, 83.0);
  source.SetAxisTitles(L"Input", L"Output");
  source.xLabelScale = 0.001;
  source.yLabelScale = 0.002;
  source.AddCornerPoints();
  GraphPoint mid = {50.0, 60.0, 0.0, 0.0, 0, 0};
  source.InsertPoint(mid);

  CGraphDataMgr copy;
  const HGDIOBJ copyFont = copy.font.GetSafeHandle();
  copy.CopyFrom(source);
  EXPECT_EQ(copy.logX, true);
  EXPECT_EQ(copy.logY, true);
  EXPECT_EQ(copy.xMax, 86.0);
  EXPECT_EQ(copy.yMaxLinear, source.yMaxLinear);
  EXPECT_EQ(copy.plot.right, source.plot.right);
  EXPECT_EQ(copy.xTitle, CString(L"Input"));
  EXPECT_EQ(copy.yTitle, CString(L"Output"));
  EXPECT_EQ(copy.xLabelScale, 0.001);
  EXPECT_EQ(copy.yLabelScale, 0.002);
  EXPECT_EQ(copy.font.GetSafeHandle(), copyFont);
  EXPECT_EQ(veltrane::graph::test::PointsOf(copy), veltrane::graph::test::PointsOf(source));
  ASSERT_EQ(copy.points().Count(), 3);
  EXPECT_DOUBLE_EQ(copy.points().At(1).xLinear, std::pow(10.0, 50.0 / 20.0));

  copy.DeletePoint(1);
  copy.SetAxisTitles(L"a", L"b");
  EXPECT_EQ(source.points().Count(), 3);
  EXPECT_EQ(source.xTitle, CString(L"Input"));
}

}  // namespace
