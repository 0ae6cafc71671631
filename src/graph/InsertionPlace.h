#pragma once

#include "graph/GraphPoint.h"

namespace veltrane::graph {

// Where the sorted insertion puts a point into a non-empty list, decided from its first and last
// points alone; kInterior leaves the search between the points to the caller.
enum class InsertionPlace { kEnd, kBeforeLast, kFront, kInterior };

inline InsertionPlace ChooseInsertionPlace(const GraphPoint& p, const GraphPoint& first,
                                           const GraphPoint& last) noexcept {
  if (p.x > last.x) return InsertionPlace::kEnd;
  if (p.x == last.x && p.y != last.y) return InsertionPlace::kBeforeLast;
  if (first.x > p.x) return InsertionPlace::kFront;
  if (p.x == first.x && p.y != first.y) return InsertionPlace::kFront;
  return InsertionPlace::kInterior;
}

}  // namespace veltrane::graph
