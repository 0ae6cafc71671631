#include <cmath>

#include "graph/CGraphDataMgr.h"

double CGraphDataMgr::ConvertPointScale(double value, bool wasLog, bool isLog) noexcept {
  if (!wasLog && isLog) return value > 0.0 ? 20.0 * std::log10(value) : 0.001;
  if (wasLog && !isLog) return std::pow(10.0, value / 20.0);
  return value;
}

void CGraphDataMgr::ConvertRangeScale(bool newLogX, bool newLogY, double& newXMin, double& newXMax,
                                      double& newYMin, double& newYMax) const noexcept {
  newXMin = ConvertPointScale(xMin, logX, newLogX);
  newXMax = ConvertPointScale(xMax, logX, newLogX);
  newYMin = ConvertPointScale(yMin, logY, newLogY);
  newYMax = ConvertPointScale(yMax, logY, newLogY);
}

void CGraphDataMgr::SetScaleMode(bool newLogX, bool newLogY) {
  if (newLogX == logX && newLogY == logY) return;
  // One hold of the map for the whole switch: the audio thread never sees the half-converted curve.
  const Lock lock(*this);
  PointArrayBlock block;
  ExportPoints(block);
  points_.RemoveAt(0, points_.Count());
  NoteCurveChange();
  for (std::size_t i = 0; i < block.Count(); ++i) {
    PointArrayBlock::Pair& pair = block.At(i);
    pair.x = ConvertPointScale(pair.x, logX, newLogX);
    pair.y = ConvertPointScale(pair.y, logY, newLogY);
  }
  double newXMin, newXMax, newYMin, newYMax;
  ConvertRangeScale(newLogX, newLogY, newXMin, newXMax, newYMin, newYMax);
  logX = newLogX;
  logY = newLogY;
  SetRange(newXMin, newXMax, newYMin, newYMax);
  // A plot without width or height (no window yet) keeps its scale rather than dividing by zero.
  if (plot.right != plot.left) xScale = (xMax - xMin) / (plot.right - plot.left);
  if (plot.top != plot.bottom) yScale = (yMax - yMin) / (plot.top - plot.bottom);
  ImportPoints(block);
  curveChanged = true;
  labelsChanged = true;
}
