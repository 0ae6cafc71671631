/*
 * Checks the switch between linear and dB axes: SetScaleMode must convert the range, the pixel
 * scales and the held points together, and raise the change flags when the mode really changes.
 * The fixture supplies a linear map of five points with both flags cleared. Tests then switch it
 * and compare with 20 * log10(value), or go back and compare with the starting values.
 * ConvertPointScale, the rule for one value, is tested by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MapFixture.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::graph::test::FillBlock;
using veltrane::graph::test::PlaceAtPixel;
using veltrane::graph::test::PointsOf;
using veltrane::graph::test::PrepareMap;
using veltrane::graph::test::XY;

const double kTopDb = 20.0 * std::log10(22050.0);

class ScaleSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareMap(map);
    PointArrayBlock block;
    // The first and last points lie on the range's corners, so the import adds none and the tests
    // can count on five points.
    FillBlock(block, {{10, 10}, {100, 2000}, {1000, 500}, {15000, 20000}, {22050, 22050}});
    map.ImportPoints(block);
    // Cleared after the import so that the tests see the flags raised by the switch alone.
    map.curveChanged = false;
    map.labelsChanged = false;
  }
  CGraphDataMgr map;
};

TEST_F(ScaleSwitch, DbAndBackConvertsRangeAndPoints) {
  const std::vector<XY> linear = PointsOf(map);
  map.SetScaleMode(true, true);
  EXPECT_TRUE(map.logX);
  EXPECT_TRUE(map.logY);
  // 20 * log10(10) = 20.
  EXPECT_DOUBLE_EQ(map.xMin, 20.0);
  EXPECT_DOUBLE_EQ(map.yMin, 20.0);
  EXPECT_DOUBLE_EQ(map.xMax, kTopDb);
  EXPECT_DOUBLE_EQ(map.yMax, kTopDb);
  EXPECT_NEAR(map.xMaxLinear, 22050.0, 1e-9);
  EXPECT_DOUBLE_EQ(map.xScale, (kTopDb - 20.0) / 500.0);
  // Negative because pixel rows grow downwards while y grows upwards; the plot is 300 rows high
  // and 500 columns wide.
  EXPECT_DOUBLE_EQ(map.yScale, (kTopDb - 20.0) / -300.0);
  EXPECT_FALSE(map.showBand);
  EXPECT_TRUE(map.curveChanged);
  EXPECT_TRUE(map.labelsChanged);
  const std::vector<XY> db = PointsOf(map);
  ASSERT_EQ(db.size(), linear.size());
  for (std::size_t i = 0; i < db.size(); ++i) {
    EXPECT_DOUBLE_EQ(db[i].x, 20.0 * std::log10(linear[i].x));
    EXPECT_DOUBLE_EQ(db[i].y, 20.0 * std::log10(linear[i].y));
    // xLinear keeps the linear value beside the dB one: the point at 1000 has x = 60 and xLinear
    // still about 1000.
    EXPECT_NEAR(map.points().At(i).xLinear, linear[i].x, 1e-9 * linear[i].x);
    int column = 0;
    map.ValueToPixelX(db[i].x, column);
    EXPECT_EQ(map.points().At(i).xPixel, column);
  }

  map.SetScaleMode(false, false);
  EXPECT_NEAR(map.xMin, 10.0, 1e-12);
  EXPECT_NEAR(map.xMax, 22050.0, 1e-9);
  EXPECT_NEAR(map.yMax, 22050.0, 1e-9);
  const std::vector<XY> back = PointsOf(map);
  ASSERT_EQ(back.size(), linear.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    // Logarithm and power do not undo each other to the last bit, so the tolerance is relative to
    // the value.
    EXPECT_NEAR(back[i].x, linear[i].x, 1e-9 * linear[i].x);
    EXPECT_NEAR(back[i].y, linear[i].y, 1e-9 * linear[i].y);
  }
}

TEST_F(ScaleSwitch, SameModeChangesNothing) {
  map.SetScaleMode(false, false);
  EXPECT_FALSE(map.curveChanged);
  EXPECT_FALSE(map.labelsChanged);
  // Exact equality, because an unchanged mode must not send the range through a conversion and
  // back.
  EXPECT_EQ(map.xMax, 22050.0);
}

TEST_F(ScaleSwitch, PointConversionRules) {
  struct Case {
    double value;
    bool wasLog;
    bool isLog;
    double result;
  };
  // 20 * log10(100) = 40, and 10^(40 / 20) = 100 on the way back. Zero and negative values have no
  // logarithm and become 0.001 itself, not its dB value of -60. With equal modes the value passes
  // through.
  for (const Case& c :
       {Case{100.0, false, true, 40.0}, Case{0.0, false, true, 0.001}, Case{-5.0, false, true, 0.001},
        Case{40.0, true, false, 100.0}, Case{40.0, true, true, 40.0}, Case{7.0, false, false, 7.0}}) {
    EXPECT_DOUBLE_EQ(CGraphDataMgr::ConvertPointScale(c.value, c.wasLog, c.isLog), c.result) << c.value;
  }
}

TEST_F(ScaleSwitch, ZeroXIsRaisedToTheNewMinimum) {
  // A pixel left of the plot, at 10 Hz a pixel, is x = 0.
  map.xScale = 10.0;
  // One column left of the plot gives 10 - 1 * 10 = 0.
  PlaceAtPixel(map, 0, POINT{map.plot.left - 1, map.plot.bottom});
  ASSERT_EQ(map.points().At(0).x, 0.0);
  map.SetScaleMode(true, true);
  // The conversion alone would give 0.001, far below the new minimum of 20.
  EXPECT_EQ(map.points().At(0).x, map.xMin);
  EXPECT_DOUBLE_EQ(map.points().At(0).y, 20.0);
}

TEST_F(ScaleSwitch, AnEmptyPlotKeepsTheScales) {
  CGraphDataMgr fresh;
  fresh.SetRangeMax(22050.0, 22050.0);
  fresh.SetScaleMode(true, true);
  // This map never went through PrepareMap, so its plot has no size to divide the range by and the
  // scales stay at 1. The range is converted all the same, as the two corner points show.
  EXPECT_EQ(fresh.xScale, 1.0);
  EXPECT_EQ(fresh.yScale, 1.0);
  ASSERT_EQ(fresh.points().Count(), 2);
  EXPECT_DOUBLE_EQ(fresh.points().At(0).x, 20.0);
  EXPECT_DOUBLE_EQ(fresh.points().At(1).y, kTopDb);
}

}  // namespace
