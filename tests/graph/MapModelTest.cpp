/*
 * Covers the map without user input: its defaults, its axis ranges, the conversion between values
 * and pixels, and copying. Ranges exist both as given and as linear copies, where a logarithmic
 * axis turns decibels back into plain numbers. The pixel tests set up a plot of 500 by 300, so one
 * column is worth 44.08 and one row about -73.47. The last test changes a copy and looks at the
 * source to show that they share no points or titles.
 */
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
  // No storage is held before the first point arrives.
  EXPECT_EQ(map.points().Data(), nullptr);
  EXPECT_FALSE(map.axes().logX);
  EXPECT_FALSE(map.axes().logY);
  EXPECT_EQ(map.axes().xScale, 1.0);
  EXPECT_EQ(map.axes().yScale, 1.0);
  EXPECT_TRUE(map.band().show);
  EXPECT_EQ(map.markerRadius(), 3);
  EXPECT_FALSE(map.confirmAdd());
  EXPECT_EQ(map.labels().xTitle, CString(L"X"));
  EXPECT_EQ(map.labels().yTitle, CString(L"Y"));
  EXPECT_EQ(map.labels().xLabelScale, 100.0);
  EXPECT_EQ(map.labels().yLabelScale, 100.0);
  EXPECT_FALSE(map.curveChanged());
  EXPECT_FALSE(map.labelsChanged());
  EXPECT_EQ(map.renderer(), nullptr);  // a map that is never drawn makes no GDI object
}

TEST(MapModel, SetRangeFillsLinearCopiesAndResetsTheBand) {
  CGraphDataMgr map;
  // Lines unlike those the range will give, so the checks below show that SetRange replaces them
  // and hides the band.
  map.SetBandLines(1.0, 2.0, 3.0, 4.0);
  EXPECT_TRUE(map.band().show);
  // Set ahead of the range, because SetRange fills the linear copies according to these flags: x
  // from 20 to 80 dB becomes 10 to 10000, while y is copied unchanged.
  map.SetScaleFlags(true, false);
  map.SetRange(20.0, 80.0, 10.0, 500.0);
  EXPECT_FALSE(map.band().show);
  EXPECT_DOUBLE_EQ(map.axes().xMinLinear, 10.0);
  EXPECT_DOUBLE_EQ(map.axes().xMaxLinear, 10000.0);
  EXPECT_EQ(map.axes().yMinLinear, 10.0);
  EXPECT_EQ(map.axes().yMaxLinear, 500.0);
  EXPECT_EQ(map.band().upperSlope, 0.0);
  EXPECT_EQ(map.band().upperOffset, 500.0);
  EXPECT_EQ(map.band().lowerSlope, 0.0);
  EXPECT_EQ(map.band().lowerOffset, 10.0);
  // Sets the maxima and puts the x minimum, 20 until now, back to 10.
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
  EXPECT_TRUE(map.labelsChanged());
  // A step in pixels is the step divided by the axis scale, here about 45.4 columns. The y step is
  // negative because rows count downwards while values grow upwards.
  EXPECT_DOUBLE_EQ(map.labels().xStepPx, 2000.0 / 44.08);
  EXPECT_LT(map.labels().yStepPx, 0.0);
  // Clears the label flag and keeps the curve flag, so that the next check can only be met by
  // SetAxisTitles.
  map.SetChangeFlags(map.curveChanged(), false);
  map.SetAxisTitles(L"In", L"Out");
  EXPECT_TRUE(map.labelsChanged());
  EXPECT_EQ(map.labels().xTitle, CString(L"In"));
  EXPECT_EQ(map.labels().yTitle, CString(L"Out"));
}

TEST(MapModel, ValuesMapToPixelsOfAFiveHundredColumnPlot) {
  CGraphDataMgr map;
  PrepareMap(map, 22050.0, 22050.0, RECT{30, 20, 530, 320});
  struct Case {
    double value;
    int column;
    int row;
  };
  const double xUnit = map.axes().xScale;
  // A value exactly on a later column takes the one before it: the maximum gives 529, not 530, and
  // two units above the minimum give 31. Below the minimum the fraction is dropped towards the
  // axis: -100 is about 2.5 columns to the left and gives 28.
  for (const Case& c : {Case{10.0, 30, 320}, Case{22050.0, 529, 21}, Case{10.0 + xUnit, 30, 320},
                        Case{10.0 + 2 * xUnit, 31, 320}, Case{5.0, 30, 320}, Case{-100.0, 28, 0}}) {
    int column = 0;
    int row = 0;
    map.ValueToPixelX(c.value, column);
    map.ValueToPixelY(c.value, row);
    EXPECT_EQ(column, c.column) << c.value;
    // Rows are compared for the two ends of the range; the other cases are about columns.
    if (c.value == 10.0 || c.value == 22050.0) {
      EXPECT_EQ(row, c.row) << c.value;
    }
  }
  // The way back has no such shift: column 530 reads as the full 22050, although 22050 itself maps
  // to 529.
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
  // NaN lands on the axis pixel. For plus infinity the column offset is already the largest int,
  // so adding the left edge, 30, must not wrap. The row scale is negative, so its offset is the
  // smallest int, and adding 320 still fits.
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
  // The smallest int minus the left edge, 30, does not fit an int, so the difference needs a wider
  // type.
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
  // 40 dB is 10^(40/20) = 100 on the logarithmic x axis; the same 40 on the linear y axis stays
  // 40.
  EXPECT_DOUBLE_EQ(p.xLinear, 100.0);
  EXPECT_EQ(p.yLinear, 40.0);
}

TEST(MapModel, CopyFromDuplicatesTheModelButNotTheGdiObjects) {
  CGraphDataMgr source;
  PrepareMap(source, 20000.0, 15000.0);
  // Flags, range, titles and label scales all differ from the defaults, so a field left out of the
  // copy would show.
  source.SetScaleFlags(true, true);
  source.SetRange(20.0, 86.0, 20.0, 83.0);
  source.SetAxisTitles(L"Input", L"Output");
  source.SetLabelScales(0.001, 0.002);
  source.AddCornerPoints();
  // At 50 it sorts between the corners at 20 and 86, which makes it index 1 of three.
  GraphPoint mid = {50.0, 60.0, 0.0, 0.0, 0, 0};
  source.InsertPoint(mid);

  CGraphDataMgr copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.axes().logX, true);
  EXPECT_EQ(copy.axes().logY, true);
  EXPECT_EQ(copy.axes().xMax, 86.0);
  EXPECT_EQ(copy.axes().yMaxLinear, source.axes().yMaxLinear);
  EXPECT_EQ(copy.axes().plot.right, source.axes().plot.right);
  EXPECT_EQ(copy.labels().xTitle, CString(L"Input"));
  EXPECT_EQ(copy.labels().yTitle, CString(L"Output"));
  EXPECT_EQ(copy.labels().xLabelScale, 0.001);
  EXPECT_EQ(copy.labels().yLabelScale, 0.002);
  EXPECT_EQ(copy.renderer(), nullptr);
  EXPECT_EQ(veltrane::graph::test::PointsOf(copy), veltrane::graph::test::PointsOf(source));
  ASSERT_EQ(copy.points().Count(), 3);
  EXPECT_DOUBLE_EQ(copy.points().At(1).xLinear, std::pow(10.0, 50.0 / 20.0));

  // Deleting and renaming in the copy must not reach the source, so the copy needs its own point
  // storage.
  copy.DeletePoint(1);
  copy.SetAxisTitles(L"a", L"b");
  EXPECT_EQ(source.points().Count(), 3);
  EXPECT_EQ(source.labels().xTitle, CString(L"Input"));
}

}  // namespace
