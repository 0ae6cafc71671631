#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "curve/CurveSource.h"
#include "framework/CString.h"
#include "framework/WinTypes.h"
#include "graph/AxisLabels.h"
#include "graph/AxisMapping.h"
#include "graph/BandLines.h"
#include "graph/GraphPoint.h"
#include "graph/GraphPointList.h"
#include "graph/MapPoints.h"
#include "graph/PointArrayBlock.h"

class CDC;
class MapRenderer;

// The frequency map: the sorted curve of points, the axes' ranges and scale modes, and the editing
// and drawing of them. It is made of parts with one job each: the points with their lock and version
// (MapPoints, what the engine reads), the axes and their pixel mapping (AxisMapping), the band and the
// labels; the editing rules are its own operations, which need no window or GDI object; the drawing,
// Windows only, is a MapRenderer made when the map is first laid out. Threads: one editing thread at a
// time owns everything (an owner that has several, the instance, lets them take turns under a hold of
// its own); a public operation that changes the points holds their lock (private ...Locked
// helpers run under a hold their caller took), and once the hold ends, the curve's listener is told
// on the edit's thread. The audio thread never touches the map.
class CGraphDataMgr {
 public:
  static constexpr std::size_t kMaxPoints = GraphPointList::kMaxCount;

  CGraphDataMgr();
  virtual ~CGraphDataMgr();
  CGraphDataMgr(const CGraphDataMgr&) = delete;
  CGraphDataMgr& operator=(const CGraphDataMgr&) = delete;

  // The curve for the audio engine (CurveSource.h) [any thread but the audio thread]: CopyCurve waits
  // for an edit; the listener is told after each edit that changed the curve, on the edit's thread.
  CurveSource& curve() noexcept { return points_; }
  const CurveSource& curve() const noexcept { return points_; }

  // [main-thread] The points; read-only, since only the map's operations may change them.
  const GraphPointList& points() const noexcept { return points_.list(); }
  const AxisMapping& axes() const noexcept { return axes_; }
  const BandLines& band() const noexcept { return band_; }
  const AxisLabels& labels() const noexcept { return labels_; }
  POINT cursor() const noexcept { return cursor_; }
  bool cursorPending() const noexcept { return cursorPending_; }
  std::int32_t markerRadius() const noexcept { return markerRadius_; }
  bool confirmAdd() const noexcept { return confirmAdd_; }
  // The map was edited and the curve must be redrawn; labels and titles must be redrawn.
  bool curveChanged() const noexcept { return curveChanged_; }
  bool labelsChanged() const noexcept { return labelsChanged_; }
  // [drawing] The label strips a layout places; a renderer keeps in them where it last drew the Y
  // title and the read-out.
  const LabelStrips& strips() const noexcept { return strips_; }
  LabelStrips& strips() noexcept { return strips_; }
  // [drawing] The cursor read-out is drawn.
  void CursorDrawn() noexcept { cursorPending_ = false; }
  // Null until the map is first laid out by the Windows drawing.
  const MapRenderer* renderer() const noexcept { return renderer_.get(); }

  // Model and storage [main-thread].
  // Every value of the model (points, axes, band, labels, editing state), not the drawing's.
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
  void SetLabelScales(double xLabelScale, double yLabelScale) noexcept;
  void SetConfirmAdd(bool ask) noexcept { confirmAdd_ = ask; }
  void SetChangeFlags(bool curve, bool labels) noexcept;
  // The plot area and the scales that fit the range into it, as a layout sets them; the points'
  // pixels and the grid steps follow.
  void SetPlotArea(const RECT& plot);
  // The scales alone (axis units per pixel), for a plot laid out elsewhere.
  void SetScales(double xScale, double yScale) noexcept;

  // Axis values and plot pixels (AxisMapping).
  void ValueToPixelX(double value, int& column) const noexcept { axes_.ValueToPixelX(value, column); }
  void ValueToPixelY(double value, int& row) const noexcept { axes_.ValueToPixelY(value, row); }
  void PixelToValueX(int column, double& value) const noexcept { axes_.PixelToValueX(column, value); }
  void PixelToValueY(int row, double& value) const noexcept { axes_.PixelToValueY(row, value); }
  void ComputeLinear(GraphPoint& point) const noexcept { axes_.ComputeLinear(point); }

  // Sorted insertion: the new point's index, or -1 (refused, asked and answered No, or the list full).
  int InsertPoint(GraphPoint& point);
  void ClampToRange(GraphPoint& point) const noexcept;
  void AddCornerPoints();

  // Editing [main-thread].
  void PixelToPoint(POINT pixel, GraphPoint& out) const noexcept { axes_.PixelToPoint(pixel, out); }
  void UpdatePointPixel(POINT& out, GraphPoint& point) const noexcept { axes_.UpdatePointPixel(out, point); }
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
  // ends' texts, and a label's height), whatever draws it: the plot, the strips, the scales (as
  // SetPlotArea); sets both change flags.
  void Layout(const RECT& area, const SIZE& label);

  // Drawing [main-thread], Windows only, through the renderer: each part only when its flag marks it
  // changed. Paint leaves the stock black brush selected.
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

 private:
  using Change = MapPoints::Change;

  // Made on first use: the drawing alone needs GDI objects.
  MapRenderer& Renderer() const;
  int InsertPointLocked(Change& change, GraphPoint& point, bool ask);
  void AddCornerPointsLocked(Change& change);
  void ExportPointsLocked(const GraphPointList& points, PointArrayBlock& out) const;
  void ImportPointsLocked(Change& change, const PointArrayBlock& in);
  void StorePoint(std::size_t index, const GraphPoint& point);
  bool MakeImportPoint(const PointArrayBlock::Pair& pair, GraphPoint& out) const noexcept;
  bool InsertSortedBulkLocked(Change& change, const PointArrayBlock& in);
  void AddEndPointsLocked(Change& change);

  MapPoints points_;
  AxisMapping axes_;
  BandLines band_;
  AxisLabels labels_;
  LabelStrips strips_;
  bool cursorPending_ = false;
  POINT cursor_ = {0, 0};
  std::int32_t markerRadius_ = 3;
  bool confirmAdd_ = false;
  bool curveChanged_ = false;
  bool labelsChanged_ = false;
  mutable std::unique_ptr<MapRenderer> renderer_;
};
