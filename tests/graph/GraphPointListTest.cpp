/*
 * Checks how the record list inserts, removes and copies, and where its count stops. Rec makes
 * records that differ only in x and Xs reads those back in order, so one comparison shows both the
 * order and the number of records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graph/GraphPointList.h"

namespace {

GraphPoint Rec(double x) { return GraphPoint{x, 0.0, 0.0, 0.0, 0, 0}; }

std::vector<double> Xs(const GraphPointList& list) {
  std::vector<double> out;
  for (std::size_t i = 0; i < list.Count(); ++i) out.push_back(list.At(i).x);
  return out;
}

TEST(GraphPointList, EmptyListHasNoRecordPointer) {
  GraphPointList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Data(), nullptr);
}

TEST(GraphPointList, InsertAndRemoveMoveTheRecordsBehind) {
  GraphPointList list;
  ASSERT_TRUE(list.InsertAt(Rec(1), 0, 1));
  ASSERT_TRUE(list.InsertAt(Rec(4), 1, 1));  // append at index == count
  ASSERT_TRUE(list.InsertAt(Rec(2), 1, 2));  // two copies in the middle
  ASSERT_TRUE(list.InsertAt(Rec(9), 0, 0));  // n = 0 does nothing
  EXPECT_EQ(Xs(list), (std::vector<double>{1, 2, 2, 4}));
  // The argument refers to the last record, x = 4, which the insertion itself shifts by one place.
  ASSERT_TRUE(list.InsertAt(list.At(3), 0, 1));  // a record of the list itself survives the move
  EXPECT_EQ(Xs(list), (std::vector<double>{4, 1, 2, 2, 4}));

  list.RemoveAt(1, 2);
  EXPECT_EQ(Xs(list), (std::vector<double>{4, 2, 4}));
  list.RemoveAt(1, 100);  // fewer than n behind the index: all of them go
  EXPECT_EQ(Xs(list), (std::vector<double>{4}));
  list.RemoveAt(0, 1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Data(), nullptr);
}

TEST(GraphPointList, AssignCopiesIntoAnIndependentBlock) {
  GraphPointList source;
  source.InsertAt(Rec(3), 0, 3);
  GraphPointList copy;
  copy.InsertAt(Rec(7), 0, 1);
  copy.Assign(source);
  // Changed after the copy: shared records would show 5 in `copy`.
  source.At(0).x = 5;
  EXPECT_EQ(Xs(copy), (std::vector<double>{3, 3, 3}));
  // Assigning a list to itself must keep its three records.
  copy.Assign(copy);
  EXPECT_EQ(copy.Count(), 3);
}

TEST(GraphPointList, CountNeverWrapsPast65535) {
  GraphPointList list;
  ASSERT_TRUE(list.InsertAt(Rec(1), 0, GraphPointList::kMaxCount - 1));
  // 65534 records and two more would be 65536, one above the limit. The call is refused whole, not
  // cut down to the one that fits.
  EXPECT_FALSE(list.InsertAt(Rec(2), 0, 2));
  EXPECT_EQ(list.Count(), GraphPointList::kMaxCount - 1);
  ASSERT_TRUE(list.InsertAt(Rec(2), 0, 1));
  EXPECT_EQ(list.Count(), GraphPointList::kMaxCount);
  EXPECT_FALSE(list.InsertAt(Rec(3), 0, 1));
  EXPECT_EQ(list.Count(), GraphPointList::kMaxCount);
  EXPECT_EQ(list.At(0).x, 2);
}

}  // namespace
