#include <cmath>
#include <iterator>
#include <map>
#include <vector>

#include "graph/CGraphDataMgr.h"
#include "graph/InsertionPlace.h"

using veltrane::graph::ChooseInsertionPlace;
using veltrane::graph::InsertionPlace;

// ImportPoints inserts from the last pair to the first, so a saved (sorted) curve lands at index 0 each
// time, and the one-by-one list would move every point per insertion. This runs the same insertion
// rules on a sorted tree instead and writes the list once. It is the same list because the list stays
// sorted by x: there the scan for an interior place finds the first point with x >= p.x, which is the
// tree's lower bound, and a hint before which the point is inserted keeps it in exactly the place that
// InsertAt would. Not taken when the user is asked per point or the list is unsorted (a point put back
// out of order by RestorePoint): then the points go in one by one.
bool CGraphDataMgr::InsertSortedBulk(const PointArrayBlock& in) {
  const std::size_t held = points_.Count();
  if (confirmAdd) return false;
  for (std::size_t i = 1; i < held; ++i) {
    if (!(points_.At(i - 1).x <= points_.At(i).x)) return false;
  }
  std::multimap<double, GraphPoint> sorted;
  for (std::size_t i = 0; i < held; ++i) sorted.emplace_hint(sorted.end(), points_.At(i).x, points_.At(i));

  GraphPoint p;
  for (std::size_t k = in.Count(); k-- > 0;) {
    if (!MakeImportPoint(in.At(k), p)) continue;
    if (sorted.size() >= kMaxPoints) continue;
    curveChanged = true;
    ComputeLinear(p);
    auto hint = sorted.end();
    if (!sorted.empty()) {
      const auto last = std::prev(sorted.end());
      switch (ChooseInsertionPlace(p, sorted.begin()->second, last->second)) {
        case InsertionPlace::kEnd:
          break;
        case InsertionPlace::kBeforeLast:
          hint = last;
          break;
        case InsertionPlace::kFront:
          hint = sorted.begin();
          break;
        case InsertionPlace::kInterior:
          // A NaN x, or a point equal to the first one, has no place.
          if (std::isnan(p.x)) continue;
          hint = sorted.lower_bound(p.x);
          if (hint == sorted.begin()) continue;
          break;
      }
    }
    sorted.emplace_hint(hint, p.x, p);
  }

  std::vector<GraphPoint> records;
  records.reserve(sorted.size());
  for (const auto& entry : sorted) records.push_back(entry.second);
  points_.AssignRecords(records.data(), records.size());
  NoteCurveChange();
  return true;
}
