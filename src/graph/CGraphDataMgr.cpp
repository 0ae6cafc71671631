#include "graph/CGraphDataMgr.h"

#include <cmath>
#include <mutex>

namespace {

double LinearValue(double value, bool log) noexcept { return log ? std::pow(10.0, value / 20.0) : value; }

}  // namespace

CGraphDataMgr::CGraphDataMgr() {
  dashPen.CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  dotPen.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  font.CreatePointFont(80, L"MyFont");
}

CGraphDataMgr::~CGraphDataMgr() = default;

CGraphDataMgr::Lock::Lock(const CGraphDataMgr& map) : map_(map) {
  map_.mutex_.lock();
  ++map_.lockDepth_;
}

CGraphDataMgr::Lock::Lock(const CGraphDataMgr& map, std::adopt_lock_t) noexcept : map_(map) {
  ++map_.lockDepth_;
}

CGraphDataMgr::Lock::~Lock() {
  CurveListener* told = nullptr;
  if (--map_.lockDepth_ == 0 && map_.toldVersion_ != map_.curveVersion_) {
    map_.toldVersion_ = map_.curveVersion_;
    told = map_.listener_;
  }
  map_.mutex_.unlock();
  if (told != nullptr) told->CurveChanged();
}

void CGraphDataMgr::CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const {
  const Lock lock(*this);
  const std::uint16_t n = points_.Count();
  const GraphPoint* records = points_.Data();
  for (std::uint16_t i = 0; i < n; ++i) out[i] = CurvePoint{records[i].xLinear, records[i].yLinear};
  count = n;
  version = curveVersion_;
}

void CGraphDataMgr::SetCurveListener(CurveListener* listener) noexcept {
  const std::lock_guard<std::recursive_mutex> lock(mutex_);
  listener_ = listener;
  toldVersion_ = curveVersion_;  // the curve as it is now is the listener's to copy
}

void CGraphDataMgr::CopyFrom(const CGraphDataMgr& source) {
  if (&source == this) return;
  std::lock(mutex_, source.mutex_);
  const Lock lock(*this, std::adopt_lock);
  const std::lock_guard<std::recursive_mutex> sourceLock(source.mutex_, std::adopt_lock);
  points_.Assign(source.points_);
  NoteCurveChange();
  logX = source.logX;
  logY = source.logY;
  xStep = source.xStep;
  yStep = source.yStep;
  xStepPx = source.xStepPx;
  yStepPx = source.yStepPx;
  yMin = source.yMin;
  xMin = source.xMin;
  yMax = source.yMax;
  xMax = source.xMax;
  yMinLinear = source.yMinLinear;
  xMinLinear = source.xMinLinear;
  yMaxLinear = source.yMaxLinear;
  xMaxLinear = source.xMaxLinear;
  plot = source.plot;
  xScale = source.xScale;
  yScale = source.yScale;
  upperSlope = source.upperSlope;
  upperOffset = source.upperOffset;
  lowerSlope = source.lowerSlope;
  lowerOffset = source.lowerOffset;
  showBand = source.showBand;
  cursorPending = source.cursorPending;
  cursor = source.cursor;
  xLabelRect = source.xLabelRect;
  yLabelRect = source.yLabelRect;
  yTitleRect = source.yTitleRect;
  markerRadius = source.markerRadius;
  confirmAdd = source.confirmAdd;
  yTitle = source.yTitle;
  xTitle = source.xTitle;
  readoutRect = source.readoutRect;
  curveChanged = source.curveChanged;
  labelsChanged = source.labelsChanged;
  xLabelScale = source.xLabelScale;
  yLabelScale = source.yLabelScale;
}

bool CGraphDataMgr::IsEmpty() const noexcept { return points_.Count() == 0; }

void CGraphDataMgr::SetScaleFlags(bool newLogX, bool newLogY) noexcept {
  logX = newLogX;
  logY = newLogY;
}

void CGraphDataMgr::SetRange(double newXMin, double newXMax, double newYMin, double newYMax) noexcept {
  xMin = newXMin;
  xMax = newXMax;
  yMin = newYMin;
  yMax = newYMax;
  xMinLinear = LinearValue(xMin, logX);
  xMaxLinear = LinearValue(xMax, logX);
  yMinLinear = LinearValue(yMin, logY);
  yMaxLinear = LinearValue(yMax, logY);
  upperSlope = 0.0;
  upperOffset = yMax;
  lowerSlope = 0.0;
  lowerOffset = yMin;
  showBand = false;
}

void CGraphDataMgr::SetRangeMax(double newXMax, double newYMax) noexcept {
  SetRange(10.0, newXMax, 10.0, newYMax);
}

void CGraphDataMgr::GetRange(double& outXMin, double& outXMax, double& outYMin,
                             double& outYMax) const noexcept {
  outXMin = xMin;
  outXMax = xMax;
  outYMin = yMin;
  outYMax = yMax;
}

void CGraphDataMgr::SetGridSteps(double newXStep, double newYStep) noexcept {
  xStep = newXStep;
  yStep = newYStep;
  xStepPx = xStep / xScale;
  yStepPx = yStep / yScale;
  labelsChanged = true;
}

void CGraphDataMgr::SetBandLines(double newUpperSlope, double newUpperOffset, double newLowerSlope,
                                 double newLowerOffset) noexcept {
  upperSlope = newUpperSlope;
  upperOffset = newUpperOffset;
  lowerSlope = newLowerSlope;
  lowerOffset = newLowerOffset;
  showBand = true;
}

void CGraphDataMgr::SetAxisTitles(CString newXTitle, CString newYTitle) {
  xTitle = std::move(newXTitle);
  yTitle = std::move(newYTitle);
  labelsChanged = true;
}

void CGraphDataMgr::ComputeLinear(GraphPoint& point) const noexcept {
  point.xLinear = LinearValue(point.x, logX);
  point.yLinear = LinearValue(point.y, logY);
}

void CGraphDataMgr::StorePoint(std::size_t index, const GraphPoint& point) {
  // A pixel of a plot whose scale is not finite (a range end beyond the double range after a scale
  // switch) may have no value: the point then stays where it is, as an import refuses such a pair.
  if (std::isnan(point.x) || std::isnan(point.y)) return;
  const Lock lock(*this);
  points_.At(index) = point;
  NoteCurveChange();
}
