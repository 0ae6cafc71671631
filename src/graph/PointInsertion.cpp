#include <cmath>

#include "framework/MessageBox.h"
#include "graph/CGraphDataMgr.h"
#include "graph/InsertionPlace.h"

using veltrane::graph::ChooseInsertionPlace;
using veltrane::graph::InsertionPlace;

int CGraphDataMgr::InsertPoint(GraphPoint& p) {
  // A full list refuses before asking: the 16-bit count must not wrap. The question is asked before
  // the lock is taken, so that a paint during it finds the map free.
  if (points().Count() >= kMaxPoints) return -1;
  if (confirmAdd_ && !veltrane::framework::AskYesNo(L"Add new point ?", L"Qwery")) return -1;
  Change change(points_);
  return InsertPointLocked(change, p, false);
}

int CGraphDataMgr::InsertPointLocked(Change& change, GraphPoint& p, bool ask) {
  GraphPointList& list = change.list();
  // A full list refuses before asking: the 16-bit count must not wrap.
  if (list.Count() >= kMaxPoints) return -1;
  if (ask && !veltrane::framework::AskYesNo(L"Add new point ?", L"Qwery")) return -1;
  curveChanged_ = true;
  axes_.ComputeLinear(p);
  const int n = list.Count();
  int index = n == 0 ? 0 : -1;
  int result = -1;
  if (n != 0) {
    switch (ChooseInsertionPlace(p, list.At(0), list.At(n - 1))) {
      case InsertionPlace::kEnd:
        index = n;
        break;
      case InsertionPlace::kBeforeLast:
        index = n - 1;
        result = n;  // the index the former last point now has
        break;
      case InsertionPlace::kFront:
        index = 0;
        break;
      case InsertionPlace::kInterior:
        for (int i = 0; i + 1 < n; ++i) {
          if (p.x > list.At(i).x && list.At(i + 1).x >= p.x) {
            index = i + 1;
            break;
          }
        }
        if (index < 0) return -1;
        break;
    }
  }
  list.InsertAt(p, index, 1);
  change.CurveChanged();
  return result >= 0 ? result : index;
}

void CGraphDataMgr::ClampToRange(GraphPoint& p) const noexcept {
  const double x = p.x;
  if (axes_.xMin > p.x) p.x = axes_.xMin;
  if (p.x > axes_.xMax) p.x = axes_.xMax;
  const double y = p.y;
  const double upper = band_.Upper(p.x);
  const double lower = band_.Lower(p.x);
  if (p.y > upper) p.y = upper;
  if (lower > p.y) p.y = lower;
  if (p.x != x) axes_.ValueToPixelX(p.x, p.xPixel);
  if (p.y != y) axes_.ValueToPixelY(p.y, p.yPixel);
}

void CGraphDataMgr::AddCornerPoints() {
  Change change(points_);
  AddCornerPointsLocked(change);
}

// The corners are never asked about.
void CGraphDataMgr::AddCornerPointsLocked(Change& change) {
  const RECT& plot = axes_.plot;
  GraphPoint lowerLeft = {axes_.xMin, axes_.yMin, 0.0, 0.0, plot.left, plot.bottom};
  InsertPointLocked(change, lowerLeft, false);
  GraphPoint upperRight = {axes_.xMax, axes_.yMax, 0.0, 0.0, plot.right, plot.top};
  InsertPointLocked(change, upperRight, false);
}

// A preset may be saved on another thread than the editor's, so the points are read under the lock.
void CGraphDataMgr::ExportPoints(PointArrayBlock& out) const {
  points_.ReadLocked([&](const GraphPointList& list) { ExportPointsLocked(list, out); });
}

void CGraphDataMgr::ExportPointsLocked(const GraphPointList& list, PointArrayBlock& out) const {
  const std::size_t n = list.Count();
  out.Resize(n);
  for (std::size_t i = 0; i < n; ++i) out.At(i) = PointArrayBlock::Pair{list.At(i).x, list.At(i).y};
}

// A stored pair as a point: pixels from its values, then moved into the range and band. False when
// x or y is not a number, which no clamp can place: such a pair is refused, also into an empty list
// (where the insertion rules alone would take a NaN x).
bool CGraphDataMgr::MakeImportPoint(const PointArrayBlock::Pair& pair, GraphPoint& out) const noexcept {
  out = GraphPoint{pair.x, pair.y, 0.0, 0.0, 0, 0};
  axes_.ValueToPixelX(out.x, out.xPixel);
  axes_.ValueToPixelY(out.y, out.yPixel);
  ClampToRange(out);
  return !std::isnan(out.x) && !std::isnan(out.y);
}

void CGraphDataMgr::ImportPoints(const PointArrayBlock& in) {
  Change change(points_);
  ImportPointsLocked(change, in);
}

void CGraphDataMgr::ImportPointsLocked(Change& change, const PointArrayBlock& in) {
  if (in.Count() < 2) {
    AddCornerPointsLocked(change);
    return;
  }
  if (!InsertSortedBulkLocked(change, in)) {
    GraphPoint p;
    for (std::size_t k = in.Count(); k-- > 0;) {
      if (MakeImportPoint(in.At(k), p)) InsertPointLocked(change, p, confirmAdd_);
    }
  }
  AddEndPointsLocked(change);
}

void CGraphDataMgr::AddEndPointsLocked(Change& change) {
  const GraphPointList& list = change.list();
  // Every pair refused: the corners keep the two points the editor relies on.
  if (list.Count() == 0) {
    AddCornerPointsLocked(change);
    return;
  }
  if (list.At(0).x > axes_.xMin + axes_.xScale) {
    GraphPoint p = {axes_.xMin, axes_.yMin, 0.0, 0.0, 0, 0};
    axes_.ValueToPixelX(p.x, p.xPixel);
    axes_.ValueToPixelY(p.y, p.yPixel);
    InsertPointLocked(change, p, confirmAdd_);
  }
  if (list.At(list.Count() - 1u).x < axes_.xMax - axes_.xScale) {
    GraphPoint p = {axes_.xMax, axes_.yMax, 0.0, 0.0, 0, 0};
    axes_.ValueToPixelX(p.x, p.xPixel);
    axes_.ValueToPixelY(p.y, p.yPixel);
    InsertPointLocked(change, p, confirmAdd_);
  }
}
