/*
 * Checks the question a map asks before it takes a point while SetConfirmAdd is on.
 * SetNativeAnswer fixes the reply in advance and NativeQuestionCount tells how many questions were
 * put, so each test reads the count first and compares the difference. The fixture's map starts
 * with its two corner points already in place.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "MapFixture.h"
#include "framework/NativeAnswer.h"
#include "graph/CGraphDataMgr.h"

namespace {

using veltrane::framework::NativeQuestionCount;
using veltrane::framework::SetNativeAnswer;
using veltrane::graph::test::FillBlock;
using veltrane::graph::test::PrepareMap;

class ConfirmAdd : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareMap(map);
    map.AddCornerPoints();
    map.SetConfirmAdd(true);
    // Clears the curve flag that adding the corners may have left, so that a later true comes from
    // the test's own point.
    map.SetChangeFlags(false, map.labelsChanged());
  }
  // The answer is kept outside the map and would carry over into the next test.
  void TearDown() override { SetNativeAnswer(true); }
  CGraphDataMgr map;
};

TEST_F(ConfirmAdd, NoLeavesTheMapUnchanged) {
  SetNativeAnswer(false);
  const int asked = NativeQuestionCount();
  POINT pixel = {200, 200};
  EXPECT_EQ(map.AddPointAtPixel(pixel), -1);
  EXPECT_EQ(NativeQuestionCount(), asked + 1);
  EXPECT_EQ(map.points().Count(), 2);
  EXPECT_FALSE(map.curveChanged());

  SetNativeAnswer(true);
  // The new point lies between the two corners, hence index 1.
  EXPECT_EQ(map.AddPointAtPixel(pixel), 1);
  EXPECT_TRUE(map.curveChanged());
}

TEST_F(ConfirmAdd, CornerPointsAreNeverAskedFor) {
  CGraphDataMgr fresh;
  PrepareMap(fresh);
  fresh.SetConfirmAdd(true);
  const int asked = NativeQuestionCount();
  fresh.AddCornerPoints();
  EXPECT_EQ(NativeQuestionCount(), asked);
  EXPECT_EQ(fresh.points().Count(), 2);
  EXPECT_TRUE(fresh.confirmAdd());
}

TEST_F(ConfirmAdd, AskedImportGoesOneByOneToTheSameList) {
  PointArrayBlock block;
  FillBlock(block, {{500, 600}, {500, 600}, {300, 10}, {300, 20}, {22050, 5}, {10, 10}, {900, 1}});
  CGraphDataMgr bulk;
  PrepareMap(bulk);
  bulk.AddCornerPoints();
  bulk.ImportPoints(block);
  const int asked = NativeQuestionCount();
  map.ImportPoints(block);
  // Seven pairs, seven questions, although {500, 600} comes twice and two pairs share x = 300.
  EXPECT_EQ(NativeQuestionCount(), asked + 7);
  ASSERT_EQ(map.points().Count(), bulk.points().Count());
  EXPECT_EQ(
      std::memcmp(map.points().Data(), bulk.points().Data(), bulk.points().Count() * sizeof(GraphPoint)), 0);
}

}  // namespace
