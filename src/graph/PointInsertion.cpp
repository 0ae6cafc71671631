#include <cmath>

#include "framework/MessageBox.h"
#include "graph/CGraphDataMgr.h"
#include "graph/InsertionPlace.h"

using veltrane::graph::ChooseInsertionPlace;
using veltrane::graph::InsertionPlace;

int CGraphDataMgr::InsertPoint(GraphPoint& p) {
  // A full list refuses before asking: the 16-bit count must not wrap.
  if (points_.Count() >= kMaxPoints) return -1;
  if (confirmAdd && !veltrane::framework::AskYesNo(L"Add new point ?", L"Qwery")) return -1;
  const Lock lock(*this);
  curveChanged = true;
  ComputeLinear(p);
  const int n = points_.Count();
  int index = n == 0 ? 0 : -1;
  int result = -1;
  if (n != 0) {
    switch (ChooseInsertionPlace(p, points_.At(0), points_.At(n - 1))) {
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
          if (p.x > points_.At(i).x && points_.At(i + 1).x >= p.x) {
            index = i + 1;
            break;
          }
        }
        if (index < 0) return -1;
        break;
    }
  }
  points_.InsertAt(p, index, 1);
  NoteCurveChange();
  return result >= 0 ? result : index;
}

void CGraphDataMgr::ClampToRange(GraphPoint& p) const noexcept {
  const double x = p.x;
  if (xMin > p.x) p.x = xMin;
  if (p.x > xMax) p.x = xMax;
  const double y = p.y;
  const double upper = upperSlope * p.x + upperOffset;
  const double lower = lowerSlope * p.x + lowerOffset;
  if (p.y > upper) p.y = upper;
  if (lower > p.y) p.y = lower;
  if (p.x != x) ValueToPixelX(p.x, p.xPixel);
  if (p.y != y) ValueToPixelY(p.y, p.yPixel);
}

void CGraphDataMgr::AddCornerPoints() {
  const Lock lock(*this);
  const bool ask = confirmAdd;
  confirmAdd = false;
  GraphPoint lowerLeft = {xMin, yMin, 0.0, 0.0, plot.left, plot.bottom};
  InsertPoint(lowerLeft);
  GraphPoint upperRight = {xMax, yMax, 0.0, 0.0, plot.right, plot.top};
  InsertPoint(upperRight);
  confirmAdd = ask;
}

void CGraphDataMgr::ExportPoints(PointArrayBlock& out) const {
  const Lock lock(*this);
  const std::size_t n = points_.Count();
  out.Resize(n);
  for (std::size_t i = 0; i < n; ++i) out.At(i) = PointArrayBlock::Pair{points_.At(i).x, points_.At(i).y};
}

// A stored pair as a point: pixels from its values, then moved into the range and band. False when
// x or y is not a number, which no clamp can place: such a pair is refused, also into an empty list
// (where the insertion rules alone would take a NaN x).
bool CGraphDataMgr::MakeImportPoint(const PointArrayBlock::Pair& pair, GraphPoint& out) const noexcept {
  out = GraphPoint{pair.x, pair.y, 0.0, 0.0, 0, 0};
  ValueToPixelX(out.x, out.xPixel);
  ValueToPixelY(out.y, out.yPixel);
  ClampToRange(out);
  return !std::isnan(out.x) && !std::isnan(out.y);
}

void CGraphDataMgr::ImportPoints(const PointArrayBlock& in) {
  const Lock lock(*this);
  if (in.Count() < 2) {
    AddCornerPoints();
    return;
  }
  if (!InsertSortedBulk(in)) {
    GraphPoint p;
    for (std::size_t k = in.Count(); k-- > 0;) {
      if (MakeImportPoint(in.At(k), p)) InsertPoint(p);
    }
  }
  AddEndPoints();
}

void CGraphDataMgr::AddEndPoints() {
  // Every pair refused: the corners keep the two points the editor relies on.
  if (points_.Count() == 0) {
    AddCornerPoints();
    return;
  }
  if (points_.At(0).x > xMin + xScale) {
    GraphPoint p = {xMin, yMin, 0.0, 0.0, 0, 0};
    ValueToPixelX(p.x, p.xPixel);
    ValueToPixelY(p.y, p.yPixel);
    InsertPoint(p);
  }
  if (points_.At(points_.Count() - 1u).x < xMax - xScale) {
    GraphPoint p = {xMax, yMax, 0.0, 0.0, 0, 0};
    ValueToPixelX(p.x, p.xPixel);
    ValueToPixelY(p.y, p.yPixel);
    InsertPoint(p);
  }
}
