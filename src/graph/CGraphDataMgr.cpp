/*
 * Holds the map's points, axes, band, labels and strips, and derives pixel data from axis data.
 * Order matters: scale flags come before SetRange, which uses them for the Hz ends, and the range
 * before SetPlotArea or Layout, which computes the scales from it and places the points. SetRange
 * and SetScales alone leave the points' pixels as they were until RecomputePixels runs.
 */
#include "graph/CGraphDataMgr.h"

#include <cmath>

#include "graph/MapRenderer.h"

CGraphDataMgr::CGraphDataMgr() = default;

CGraphDataMgr::~CGraphDataMgr() = default;

void CGraphDataMgr::CopyFrom(const CGraphDataMgr& source) {
  if (&source == this) return;
  // The other fields are copied in Assign's callback, not after it, so Assign decides when they
  // change relative to the points.
  points_.Assign(source.points_, [&] {
    axes_ = source.axes_;
    band_ = source.band_;
    labels_ = source.labels_;
    strips_ = source.strips_;
    cursorPending_ = source.cursorPending_;
    cursor_ = source.cursor_;
    markerRadius_ = source.markerRadius_;
    confirmAdd_ = source.confirmAdd_;
    curveChanged_ = source.curveChanged_;
    labelsChanged_ = source.labelsChanged_;
  });
}

bool CGraphDataMgr::IsEmpty() const noexcept { return points_.list().Count() == 0; }

void CGraphDataMgr::SetScaleFlags(bool newLogX, bool newLogY) noexcept {
  axes_.logX = newLogX;
  axes_.logY = newLogY;
}

void CGraphDataMgr::SetRange(double newXMin, double newXMax, double newYMin, double newYMax) noexcept {
  axes_.SetRange(newXMin, newXMax, newYMin, newYMax);
  // A new range discards the band lines and puts flat ones at yMax and yMin, so call SetBandLines
  // after this.
  band_ = BandLines{0.0, axes_.yMax, 0.0, axes_.yMin, false};
}

void CGraphDataMgr::SetRangeMax(double newXMax, double newYMax) noexcept {
  SetRange(10.0, newXMax, 10.0, newYMax);
}

void CGraphDataMgr::GetRange(double& outXMin, double& outXMax, double& outYMin,
                             double& outYMax) const noexcept {
  outXMin = axes_.xMin;
  outXMax = axes_.xMax;
  outYMin = axes_.yMin;
  outYMax = axes_.yMax;
}

void CGraphDataMgr::SetGridSteps(double newXStep, double newYStep) noexcept {
  labels_.xStep = newXStep;
  labels_.yStep = newYStep;
  // Uses the current scale: a step of 100 at 2 units per pixel is 50 pixels. SetPlotArea derives
  // it again.
  labels_.xStepPx = labels_.xStep / axes_.xScale;
  labels_.yStepPx = labels_.yStep / axes_.yScale;
  labelsChanged_ = true;
}

void CGraphDataMgr::SetBandLines(double newUpperSlope, double newUpperOffset, double newLowerSlope,
                                 double newLowerOffset) noexcept {
  band_ = BandLines{newUpperSlope, newUpperOffset, newLowerSlope, newLowerOffset, true};
}

void CGraphDataMgr::SetAxisTitles(CString newXTitle, CString newYTitle) {
  labels_.xTitle = std::move(newXTitle);
  labels_.yTitle = std::move(newYTitle);
  labelsChanged_ = true;
}

void CGraphDataMgr::SetLabelScales(double xLabelScale, double yLabelScale) noexcept {
  labels_.xLabelScale = xLabelScale;
  labels_.yLabelScale = yLabelScale;
}

void CGraphDataMgr::SetChangeFlags(bool curve, bool labels) noexcept {
  curveChanged_ = curve;
  labelsChanged_ = labels;
}

void CGraphDataMgr::SetPlotArea(const RECT& plot) {
  axes_.plot = plot;
  // A range of 0 to 1000 across columns 50 to 550 gives 2 units per pixel.
  axes_.xScale = (axes_.xMax - axes_.xMin) / (plot.right - plot.left);
  axes_.yScale = (axes_.yMax - axes_.yMin) / (plot.top - plot.bottom);
  // An empty range gives a scale of 0, by which the mapping would divide.
  if (axes_.xScale == 0.0) axes_.xScale = 1.0;
  if (axes_.yScale == 0.0) axes_.yScale = 1.0;
  RecomputePixels();
  labels_.xStepPx = labels_.xStep / axes_.xScale;
  labels_.yStepPx = labels_.yStep / axes_.yScale;
}

void CGraphDataMgr::Layout(const RECT& area, const SIZE& label) {
  strips_.yLabelRect = {area.left, area.top + 20, area.left + label.cx, area.bottom};
  strips_.xLabelRect = {area.left, area.bottom - 2 * label.cy - 5, area.right - 10, area.bottom};
  strips_.readoutRect = {area.left + 20, area.bottom - label.cy, area.left + 32, area.bottom};
  // An area of 400 by 300 at the origin with a 40 by 15 label gives a plot from (50, 20) to (390,
  // 264); the X label strip starts one row below, at 265.
  SetPlotArea({area.left + 10 + label.cx, area.top + 20, area.right - 10, area.bottom - 2 * label.cy - 6});
  curveChanged_ = true;
  labelsChanged_ = true;
}

void CGraphDataMgr::SetScales(double xScale, double yScale) noexcept {
  axes_.xScale = xScale;
  axes_.yScale = yScale;
}

void CGraphDataMgr::RecomputePixels() {
  points_.PlacePixels([this](GraphPoint& point) {
    // Needed only as an output argument: the result that stays is the pixel written into the point
    // itself.
    POINT pixel;
    axes_.UpdatePointPixel(pixel, point);
  });
}

bool CGraphDataMgr::InPlotAndBand(const POINT& pixel, GraphPoint& out) const noexcept {
  if (!axes_.InPlot(pixel)) return false;
  axes_.PixelToPoint(pixel, out);
  // Both limits count as inside. The point in `out` is already filled when this test fails.
  return band_.Lower(out.x) <= out.y && out.y <= band_.Upper(out.x);
}

void CGraphDataMgr::StorePoint(std::size_t index, const GraphPoint& point) {
  // A pixel of a plot whose scale is not finite (a range end beyond the double range after a scale
  // switch) may have no value: the point then stays where it is, as an import refuses such a pair.
  if (std::isnan(point.x) || std::isnan(point.y)) return;
  // Opened after the NaN test, so a refused point makes no change at all.
  Change change(points_);
  change.list().At(index) = point;
  change.CurveChanged();
}

void CGraphDataMgr::SetCursorPoint(const POINT& pixel) noexcept {
  // Stored as given; InPlotAndBand is the separate test for a position.
  cursor_ = pixel;
  cursorPending_ = true;
}
