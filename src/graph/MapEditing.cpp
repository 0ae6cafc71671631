/*
 * Turns mouse positions into edits of the map's points: finding, adding, dragging, merging and
 * deleting them. The edits set curveChanged and a cursor move sets cursorPending, which the next
 * Paint acts on. Dragging keeps the list sorted by holding a point between its neighbours'
 * columns, and merging then removes points that ended up on top of each other.
 */
#include "graph/CGraphDataMgr.h"
#include "graph/PixelRounding.h"

using veltrane::graph::SquaredDistance;

int CGraphDataMgr::AddPointAtPixel(POINT& pixel) {
  GraphPoint p;
  if (!InPlotAndBand(pixel, p)) return -1;
  return InsertPoint(p);
}

int CGraphDataMgr::SelectOrAddAtPixel(POINT& pixel) {
  if (points_.Count() < 2) AddPointAtPixel(pixel);
  const int hit = HitTest(pixel);
  return hit < 0 ? AddPointAtPixel(pixel) : hit;
}

// Returns the nearest point within four marker radii, or -1 with the pixel unchanged. With a
// radius of 3 the first threshold is 12 * 12 = 144, and each hit lowers it to its own squared
// distance. After a first hit, four farther points in total, not necessarily in a row, end the
// search. A hit moves the pixel onto the point.
int CGraphDataMgr::HitTest(POINT& pixel) const noexcept {
  const double radius = 4.0 * markerRadius;
  double threshold = radius * radius;
  int best = -1;
  int misses = 0;
  // From the last point down; "<=" lets the lower index win among equally near points.
  for (int i = points_.Count() - 1; i >= 0; --i) {
    const GraphPoint& p = points_.At(i);
    const double d2 = SquaredDistance(p.xPixel, p.yPixel, pixel.x, pixel.y);
    if (d2 <= threshold) {
      best = i;
      threshold = d2;
    } else if (best >= 0 && ++misses == 4) {
      break;
    }
  }
  if (best >= 0) {
    pixel.x = points_.At(best).xPixel;
    pixel.y = points_.At(best).yPixel;
  }
  return best;
}

// The first and last points and indexes outside the list are ignored, so the curve keeps its ends.
void CGraphDataMgr::DeletePoint(int index) {
  if (index <= 0 || index >= static_cast<int>(points_.Count()) - 1) return;
  const Lock lock(*this);
  points_.RemoveAt(index, 1);
  NoteCurveChange();
  curveChanged = true;
}

void CGraphDataMgr::DragPoint(int& index, POINT& mouse) {
  const int n = points_.Count();
  if (n == 0 || index < 0) return;
  // A point cannot pass a neighbour's column, so the list stays sorted; the ends stay on the axes' ends.
  int minColumn = plot.left;
  // A lone point may move over the whole plot width. With two or more, an end point has both
  // limits on its own edge and moves only vertically.
  int maxColumn = plot.right;
  if (n >= 2 && index == 0) {
    maxColumn = plot.left;
  } else if (n >= 2 && index == n - 1) {
    minColumn = plot.right;
  } else if (n >= 3) {
    minColumn = points_.At(index - 1).xPixel;
    maxColumn = points_.At(index + 1).xPixel;
  }
  GraphPoint p;
  ConstrainDragPixel(mouse, p, minColumn, maxColumn);
  StorePoint(index, p);
  curveChanged = true;
}

// Clamps to the plot, then to the columns, then to the band, whose limits depend on the resulting
// x. The lower limit is applied last, so it wins where the two cross. With slope 0.5 and offset
// 10, x = 20 gives an upper limit of 20, and y = 26 becomes 20.
void CGraphDataMgr::ConstrainDragPixel(POINT& pixel, GraphPoint& out, int minColumn,
                                       int maxColumn) const noexcept {
  if (pixel.x < plot.left) pixel.x = plot.left;
  if (pixel.x > plot.right) pixel.x = plot.right;
  if (pixel.y < plot.top) pixel.y = plot.top;
  if (pixel.y > plot.bottom) pixel.y = plot.bottom;
  if (pixel.x < minColumn) pixel.x = minColumn;
  if (pixel.x > maxColumn) pixel.x = maxColumn;
  PixelToPoint(pixel, out);
  const double upper = upperSlope * out.x + upperOffset;
  if (out.y > upper) {
    out.y = upper;
    ValueToPixelY(out.y, out.yPixel);
    pixel.y = out.yPixel;
  }
  const double lower = lowerSlope * out.x + lowerOffset;
  if (lower > out.y) {
    out.y = lower;
    ValueToPixelY(out.y, out.yPixel);
    pixel.y = out.yPixel;
  }
  // The linear values are computed last because the band may have changed y.
  ComputeLinear(out);
}

void CGraphDataMgr::MergeNeighbours(int& index) {
  // Coincident: the same pixel, or one step apart horizontally or vertically.
  const auto coincide = [this](int a, int b) {
    const GraphPoint& p = points_.At(a);
    const GraphPoint& q = points_.At(b);
    return SquaredDistance(p.xPixel, p.yPixel, q.xPixel, q.yPixel) <= 1.0;
  };
  // DeletePoint keeps the end points, so a point dropped on one is removed itself.
  int n = points_.Count();
  if (index > 0 && coincide(index - 1, index)) {
    // At index 5 point 4 goes and the dragged point becomes 4; at index 1 the dragged point goes
    // and index 0 names the end point.
    DeletePoint(index - 1 > 0 ? index - 1 : index);
    --index;
    --n;
  }
  if (index + 1 < n && coincide(index + 1, index)) DeletePoint(index + 1 < n - 1 ? index + 1 : index);
}

void CGraphDataMgr::RestorePoint(int index, const GraphPoint& saved) {
  StorePoint(index, saved);
  curveChanged = true;
}

void CGraphDataMgr::SetCursorPoint(const POINT& pixel) noexcept {
  cursor = pixel;
  cursorPending = true;
}
