#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "WinTypes.h"
#include "framework/CString.h"
#include "framework/GdiObject.h"
#include "graph/CurvePoint.h"
#include "graph/CurveSource.h"
#include "graph/GraphPoint.h"
#include "graph/GraphPointList.h"
#include "graph/PointArrayBlock.h"

class CDC;

// The frequency map: the sorted curve of points, the axes' ranges and scale modes, and what the editor
// needs to draw and edit it. Threads: the editor's thread owns everything except the curve copy; the
// points are changed only by the map's own operations, each holding the map's mutex, and once an edit
// has changed the curve and let the mutex go, its thread tells the curve's listener. The audio thread
// never touches the map.
class CGraphDataMgr : public CurveSource {
 public:
  static constexpr std::size_t kMaxPoints = GraphPointList::kMaxCount;

  CGraphDataMgr();
  virtual ~CGraphDataMgr();
  CGraphDataMgr(const CGraphDataMgr&) = delete;
  CGraphDataMgr& operator=(const CGraphDataMgr&) = delete;

  // The curve for the audio engine (CurveSource.h) [any thread but the audio thread]: CopyCurve waits
  // for an edit; the listener is told after each edit that changed the curve, on the edit's thread.
  void CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const override;
  void SetCurveListener(CurveListener* listener) noexcept override;

  // [main-thread] The points; read-only, since only the map's operations may change them, under its mutex.
  const GraphPointList& points() const noexcept { return points_; }

  // Model and storage [main-thread].
  // Every field but the GDI objects; the points by Assign.
  void CopyFrom(const CGraphDataMgr& source);
  void ExportPoints(PointArrayBlock& out) const;
  void ImportPoints(const PointArrayBlock& in);
  bool IsEmpty() const noexcept;
  void SetScaleFlags(bool logX, bool logY) noexcept;
  void SetRange(double xMin, double xMax, double yMin, double yMax) noexcept;
  void SetRangeMax(double xMax, double yMax) noexcept;
  void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const noexcept;
  void SetGridSteps(double xStep, double yStep) noexcept;
  void SetBandLines(double upperSlope, double upperOffset, double lowerSlope, double lowerOffset) noexcept;
  void SetAxisTitles(CString xTitle, CString yTitle);

  // Axis values and plot pixels. Defined for every double: NaN lands on the axis, and values beyond
  // the int32 range stop at its ends.
  void ValueToPixelX(double value, int& column) const noexcept;
  void ValueToPixelY(double value, int& row) const noexcept;
  void PixelToValueX(int column, double& value) const noexcept;
  void PixelToValueY(int row, double& value) const noexcept;
  void ComputeLinear(GraphPoint& point) const noexcept;

  // Sorted insertion: the new point's index, or -1 (refused, asked and answered No, or the list full).
  int InsertPoint(GraphPoint& point);
  void ClampToRange(GraphPoint& point) const noexcept;
  void AddCornerPoints();

  // Editing [main-thread].
  void PixelToPoint(POINT pixel, GraphPoint& out) const noexcept;
  void UpdatePointPixel(POINT& out, GraphPoint& point) const noexcept;
  void RecomputePixels();
  bool InPlotAndBand(const POINT& pixel, GraphPoint& out) const noexcept;
  void SetScaleMode(bool logX, bool logY);
  int AddPointAtPixel(POINT& pixel);
  int SelectOrAddAtPixel(POINT& pixel);
  int HitTest(POINT& pixel) const noexcept;
  void DeletePoint(int index);
  void DragPoint(int& index, POINT& mouse);
  void ConstrainDragPixel(POINT& pixel, GraphPoint& out, int minColumn, int maxColumn) const noexcept;
  void MergeNeighbours(int& index);
  // Puts a point back as it was, all six fields (a cancelled drag): no range, band or neighbour
  // constraint applies, and the list is not re-sorted.
  void RestorePoint(int index, const GraphPoint& saved);
  void SetCursorPoint(const POINT& pixel) noexcept;

  // [main-thread] The geometry within area, for Y labels of the measured size (the wider of the two
  // ends' texts, and a label's height), whatever draws it; sets both change flags.
  void Layout(const RECT& area, const SIZE& label) noexcept;

  // Drawing [main-thread], Windows only, into the plotter's memory context: each part only when its
  // flag marks it changed. Every pen or font selected is deselected before returning; Paint leaves the
  // stock black brush selected.
  void Layout(CDC* dc, const RECT& area);
  bool Paint(CDC* dc);
  void DrawLabels(CDC* dc);
  void DrawTitles(CDC* dc);
  void DrawGrid(CDC* dc) const;
  void DrawBandLines(CDC* dc) const;
  void DrawCursorReadout(CDC* dc);
  void MeasureYLabels(CDC* dc, SIZE& size) const;
  void PrepareDC(CDC* dc) const;

  // Value conversions of a scale switch, for one axis: from linear to dB, from dB to linear, or kept.
  static double ConvertPointScale(double value, bool wasLog, bool isLog) noexcept;
  void ConvertRangeScale(bool newLogX, bool newLogY, double& newXMin, double& newXMax, double& newYMin,
                         double& newYMax) const noexcept;

  bool logX = false;
  bool logY = false;
  double xStep = 0.0;
  double yStep = 0.0;
  double xStepPx = 0.0;
  double yStepPx = 0.0;
  double yMin = 0.0;
  double xMin = 0.0;
  double yMax = 0.0;
  double xMax = 0.0;
  double yMinLinear = 0.0;
  double xMinLinear = 0.0;
  double yMaxLinear = 0.0;
  double xMaxLinear = 0.0;
  RECT plot = {0, 0, 0, 0};
  double xScale = 1.0;
  double yScale = 1.0;
  double upperSlope = 0.0;
  double upperOffset = 0.0;
  double lowerSlope = 0.0;
  double lowerOffset = 0.0;
  bool showBand = true;
  bool cursorPending = false;
  POINT cursor = {0, 0};
  RECT xLabelRect = {0, 0, 0, 0};
  RECT yLabelRect = {0, 0, 0, 0};
  RECT yTitleRect = {0, 0, 0, 0};
  CFont font;
  CPen dashPen;
  CPen dotPen;
  std::int32_t markerRadius = 3;
  bool confirmAdd = false;
  CString yTitle = L"Y";
  CString xTitle = L"X";
  RECT readoutRect = {0, 0, 0, 0};
  bool curveChanged = false;
  bool labelsChanged = false;
  double xLabelScale = 100.0;
  double yLabelScale = 100.0;

 private:
  // The mutex, held by every operation on the points. The outermost hold, as it ends, tells the
  // listener of a changed curve, with the mutex already free: an edit built from edits tells it once.
  class Lock {
   public:
    explicit Lock(const CGraphDataMgr& map);
    Lock(const CGraphDataMgr& map, std::adopt_lock_t) noexcept;
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    const CGraphDataMgr& map_;
  };

  // Under the mutex: the points' Hz values changed.
  void NoteCurveChange() noexcept { ++curveVersion_; }
  void StorePoint(std::size_t index, const GraphPoint& point);
  bool MakeImportPoint(const PointArrayBlock::Pair& pair, GraphPoint& out) const noexcept;
  bool InsertSortedBulk(const PointArrayBlock& in);
  void AddEndPoints();

  GraphPointList points_;
  // Recursive, since edits are built from other edits (a scale switch imports, an import inserts).
  mutable std::recursive_mutex mutex_;
  mutable int lockDepth_ = 0;
  std::uint64_t curveVersion_ = 1;
  mutable std::uint64_t toldVersion_ = 1;  // the version the listener was last told of
  CurveListener* listener_ = nullptr;
};
