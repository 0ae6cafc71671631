#include <cmath>

#include "graph/CGraphDataMgr.h"

double CGraphDataMgr::ConvertPointScale(double value, bool wasLog, bool isLog) noexcept {
  if (!wasLog && isLog) return value > 0.0 ? 20.0 * std::log10(value) : 0.001;
  if (wasLog && !isLog) return std::pow(10.0, value / 20.0);
  return value;
}

void CGraphDataMgr::ConvertRangeScale(bool newLogX, bool newLogY, double& newXMin, double& newXMax,
                                      double& newYMin, double& newYMax) const noexcept {
  newXMin = ConvertPointScale(axes_.xMin, axes_.logX, newLogX);
  newXMax = ConvertPointScale(axes_.xMax, axes_.logX, newLogX);
  newYMin = ConvertPointScale(axes_.yMin, axes_.logY, newLogY);
  newYMax = ConvertPointScale(axes_.yMax, axes_.logY, newLogY);
}

void CGraphDataMgr::SetScaleMode(bool newLogX, bool newLogY) {
  if (newLogX == axes_.logX && newLogY == axes_.logY) return;
  // One hold of the map for the whole switch: the audio thread never sees the half-converted curve.
  Change change(points_);
  PointArrayBlock block;
  ExportPointsLocked(change.list(), block);
  change.list().RemoveAt(0, change.list().Count());
  change.CurveChanged();
  for (std::size_t i = 0; i < block.Count(); ++i) {
    PointArrayBlock::Pair& pair = block.At(i);
    pair.x = ConvertPointScale(pair.x, axes_.logX, newLogX);
    pair.y = ConvertPointScale(pair.y, axes_.logY, newLogY);
  }
  double newXMin, newXMax, newYMin, newYMax;
  ConvertRangeScale(newLogX, newLogY, newXMin, newXMax, newYMin, newYMax);
  axes_.logX = newLogX;
  axes_.logY = newLogY;
  SetRange(newXMin, newXMax, newYMin, newYMax);
  // A plot without width or height (no window yet) keeps its scale rather than dividing by zero.
  const RECT& plot = axes_.plot;
  if (plot.right != plot.left) axes_.xScale = (axes_.xMax - axes_.xMin) / (plot.right - plot.left);
  if (plot.top != plot.bottom) axes_.yScale = (axes_.yMax - axes_.yMin) / (plot.top - plot.bottom);
  ImportPointsLocked(change, block);
  curveChanged_ = true;
  labelsChanged_ = true;
}
