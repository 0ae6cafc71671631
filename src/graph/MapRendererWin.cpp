#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "framework/Dc.h"
#include "graph/CGraphDataMgr.h"
#include "graph/CurveDrawing.h"
#include "graph/LabelText.h"
#include "graph/MapRenderer.h"
#include "graph/PixelRounding.h"
#include "graph/SegmentClip.h"

using veltrane::graph::AddSaturated;
using veltrane::graph::AxisLabelText;
using veltrane::graph::FourStepText;
using veltrane::graph::ShownNumber;
using veltrane::graph::TruncToInt32;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

SIZE Extent(const CDC& dc, const std::wstring& text) {
  return dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
}

void Text(CDC& dc, int x, int y, const std::wstring& text) {
  dc.TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
}

// A stored preset may hold any step: one that is not finite and positive draws nothing.
bool UsableStep(double step) { return std::isfinite(step) && step > 0.0; }

// How many labels a side of the plot can carry: one per pixel. Bounds the label loops, however small
// a step is next to the values it is added to.
std::int64_t Pixels(LONG from, LONG to) { return std::max<std::int64_t>(0, std::int64_t{to} - from); }

// A grid step below one pixel is drawn as one pixel: rounded to columns, both put a line on every
// column, but the smaller step also puts its first one on the axis.
double GridStep(double pixels) { return std::max(pixels, 1.0); }

// Text drawn without its box of background colour while this lives.
class TransparentText {
 public:
  explicit TransparentText(CDC& dc) noexcept : dc_(dc), old_(::SetBkMode(dc.m_hDC, TRANSPARENT)) {}
  ~TransparentText() { ::SetBkMode(dc_.m_hDC, old_); }
  TransparentText(const TransparentText&) = delete;
  TransparentText& operator=(const TransparentText&) = delete;

 private:
  CDC& dc_;
  int old_;
};

// Part of a band line, from one axis point to another, within the plot.
void DrawPlotLine(CDC& dc, const CGraphDataMgr& map, double x0, double y0, double x1, double y1) {
  int columns[2], rows[2];
  map.ValueToPixelX(x0, columns[0]);
  map.ValueToPixelY(y0, rows[0]);
  map.ValueToPixelX(x1, columns[1]);
  map.ValueToPixelY(y1, rows[1]);
  POINT a = {columns[0], rows[0]}, b = {columns[1], rows[1]};
  if (!veltrane::graph::ClipSegment(a, b, map.axes().plot)) return;
  dc.MoveTo(a.x, a.y);
  dc.LineTo(b.x, b.y);
}

}  // namespace

MapRenderer::MapRenderer() {
  dashPen_.CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  dotPen_.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  font_.CreatePointFont(80, L"MyFont");
}

RECT MapRenderer::Layout(CDC& dc, const RECT& area, const CGraphDataMgr& map) {
  SIZE label = {0, 0};
  {
    const CSelectObject selected(dc, font_);
    MeasureYLabels(dc, map, label);
  }
  yLabelRect_ = {area.left, area.top + 20, area.left + label.cx, area.bottom};
  xLabelRect_ = {area.left, area.bottom - 2 * label.cy - 5, area.right - 10, area.bottom};
  readoutRect_ = {area.left + 20, area.bottom - label.cy, area.left + 32, area.bottom};
  return {area.left + 10 + label.cx, area.top + 20, area.right - 10, area.bottom - 2 * label.cy - 6};
}

void MapRenderer::DrawPlot(CDC& dc, const CGraphDataMgr& map) const {
  const RECT& plot = map.axes().plot;
  const int r = map.markerRadius();
  dc.FillSolidRect(RECT{plot.left - r, plot.top - r, plot.right + r, plot.bottom + r}, kWhite);
  dc.MoveTo(plot.left, plot.bottom);
  dc.LineTo(plot.left, plot.top);
  dc.MoveTo(plot.left, plot.bottom);
  dc.LineTo(plot.right, plot.bottom);
  dc.SelectStockObject(BLACK_BRUSH);  // stays selected for the plotter; a stock object needs no undoing
  DrawGrid(dc, map);
  if (map.band().show) DrawBandLines(dc, map);
}

void MapRenderer::DrawLabels(CDC& dc, const CGraphDataMgr& map) {
  const CSelectObject selected(dc, font_);
  const AxisMapping& axes = map.axes();
  const AxisLabels& labels = map.labels();
  const RECT& plot = axes.plot;

  // Both strips are cleared first and the labels drawn without their boxes: the Y strip reaches down
  // beside the X labels, into which the first of them (centred on the Y axis) reaches, and the box of
  // the label above the lowest Y label reaches down into that one's; only glyphs that meet can cut.
  dc.FillSolidRect(xLabelRect_, kWhite);
  dc.FillSolidRect(yLabelRect_, kWhite);
  {
    const TransparentText transparent(dc);
    if (UsableStep(labels.xStep)) {
      double v = axes.xMin;
      for (std::int64_t k = Pixels(plot.left, plot.right); k > 0 && v < axes.xMax - axes.xScale;
           --k, v += labels.xStep) {
        const std::wstring text = AxisLabelText(v, axes.logX, labels.xLabelScale);
        int column;
        axes.ValueToPixelX(v, column);
        Text(dc, AddSaturated(column, -(Extent(dc, text).cx / 2)), xLabelRect_.top, text);
      }
    }
    const std::wstring right = AxisLabelText(axes.xMax, axes.logX, labels.xLabelScale);
    int column;
    axes.ValueToPixelX(axes.xMax, column);
    Text(dc, AddSaturated(column, -Extent(dc, right).cx), xLabelRect_.top, right);

    if (UsableStep(labels.yStep)) {
      double v = axes.yMin;
      bool first = true;  // sits above the X axis
      for (std::int64_t k = Pixels(plot.top, plot.bottom); k > 0 && v < axes.yMax + axes.yScale;
           --k, v += labels.yStep) {
        const std::wstring text = AxisLabelText(v, axes.logY, labels.yLabelScale);
        const SIZE size = Extent(dc, text);
        int row;
        axes.ValueToPixelY(v, row);
        Text(dc, yLabelRect_.right - size.cx, AddSaturated(row, -(first ? size.cy : size.cy / 3)), text);
        first = false;
      }
    }
    const std::wstring top = AxisLabelText(axes.yMax, axes.logY, labels.yLabelScale);
    const SIZE size = Extent(dc, top);
    int row;
    axes.ValueToPixelY(axes.yMax, row);
    Text(dc, yLabelRect_.right - size.cx, AddSaturated(row, -(size.cy / 3)), top);
  }

  DrawTitles(dc, map);
}

void MapRenderer::DrawTitles(CDC& dc, const CGraphDataMgr& map) {
  const CString& xTitle = map.labels().xTitle;
  const CString& yTitle = map.labels().yTitle;
  const SIZE x = dc.GetTextExtent(xTitle, xTitle.GetLength());
  dc.TextOut(xLabelRect_.right - x.cx, xLabelRect_.bottom - x.cy, xTitle, xTitle.GetLength());

  dc.FillSolidRect(yTitleRect_, kWhite);
  const SIZE y = dc.GetTextExtent(yTitle, yTitle.GetLength());
  yTitleRect_.left = yLabelRect_.left + 5;
  yTitleRect_.right = yTitleRect_.left + y.cx;
  yTitleRect_.bottom = yLabelRect_.top - y.cy / 3;
  yTitleRect_.top = yTitleRect_.bottom - y.cy;
  dc.TextOut(yTitleRect_.left, yTitleRect_.top, yTitle, yTitle.GetLength());
}

void MapRenderer::DrawGrid(CDC& dc, const CGraphDataMgr& map) const {
  const CSelectObject selected(dc, dotPen_);
  const RECT& plot = map.axes().plot;
  const AxisLabels& labels = map.labels();
  // Anchored at the axis minimum, never on an axis; with steps of a pixel or more within the plot's
  // width and height, so both loops end.
  if (UsableStep(labels.xStepPx)) {
    const double step = GridStep(labels.xStepPx);
    for (double x = plot.left + step; x < plot.right; x += step) {
      const int column = TruncToInt32(x + 0.5);
      dc.MoveTo(column, plot.bottom);
      dc.LineTo(column, plot.top);
    }
  }
  if (UsableStep(-labels.yStepPx)) {
    const double step = GridStep(-labels.yStepPx);
    for (double y = plot.bottom - step; y > plot.top; y -= step) {
      const int row = TruncToInt32(y + 0.5);
      dc.MoveTo(plot.right, row);
      dc.LineTo(plot.left, row);
    }
  }
}

void MapRenderer::DrawBandLines(CDC& dc, const CGraphDataMgr& map) const {
  const CSelectObject selected(dc, dashPen_);
  const BandLines& band = map.band();
  const double xMax = map.axes().xMax;
  const double yMax = map.axes().yMax;
  DrawPlotLine(dc, map, 0.0, band.upperOffset, (yMax - band.upperOffset) / band.upperSlope, yMax);
  DrawPlotLine(dc, map, (0.0 - band.lowerOffset) / band.lowerSlope, 0.0, xMax,
               band.lowerSlope * xMax + band.lowerOffset);
}

void MapRenderer::DrawCursorReadout(CDC& dc, const CGraphDataMgr& map) {
  const CSelectObject selected(dc, font_);
  GraphPoint p = {};
  if (map.InPlotAndBand(map.cursor(), p)) {
    const AxisMapping& axes = map.axes();
    const std::wstring text =
        veltrane::graph::ReadoutText(ShownNumber(p.x, axes.logX, map.labels().xLabelScale),
                                     ShownNumber(p.y, axes.logY, map.labels().yLabelScale));
    const SIZE size = Extent(dc, text);
    dc.FillSolidRect(readoutRect_, kWhite);
    readoutRect_.right = readoutRect_.left + size.cx;
    readoutRect_.bottom = readoutRect_.top + size.cy;
    Text(dc, readoutRect_.left, readoutRect_.top, text);
  }
}

void MapRenderer::MeasureYLabels(CDC& dc, const CGraphDataMgr& map, SIZE& size) const {
  const AxisMapping& axes = map.axes();
  const double scale = map.labels().yLabelScale;
  const SIZE top = Extent(dc, FourStepText(ShownNumber(axes.yMax, axes.logY, scale)));
  const SIZE bottom = Extent(dc, FourStepText(ShownNumber(axes.yMin, axes.logY, scale)));
  size.cx = std::max(top.cx, bottom.cx);
  size.cy = bottom.cy;
}

void MapRenderer::PrepareDC(CDC& dc) const {
  dc.SetBkColor(kWhite);
  dc.SetTextColor(kBlack);
}

// The map's drawing operations, through its renderer.

MapRenderer& CGraphDataMgr::Renderer() const {
  if (!renderer_) renderer_ = std::make_unique<MapRenderer>();
  return *renderer_;
}

void CGraphDataMgr::Layout(CDC* dc, const RECT& area) {
  SetPlotArea(Renderer().Layout(*dc, area, *this));
  PrepareDC(dc);
  curveChanged_ = true;
  labelsChanged_ = true;
}

bool CGraphDataMgr::Paint(CDC* dc) {
  if (cursorPending_) DrawCursorReadout(dc);
  if (labelsChanged_) {
    DrawLabels(dc);
    labelsChanged_ = false;
  }
  if (!curveChanged_) return false;
  Renderer().DrawPlot(*dc, *this);
  if (points().Count() == 0) return false;
  veltrane::graph::DrawCurve(*dc, *this);
  curveChanged_ = false;
  return true;
}

void CGraphDataMgr::DrawLabels(CDC* dc) { Renderer().DrawLabels(*dc, *this); }

void CGraphDataMgr::DrawTitles(CDC* dc) { Renderer().DrawTitles(*dc, *this); }

void CGraphDataMgr::DrawGrid(CDC* dc) const { Renderer().DrawGrid(*dc, *this); }

void CGraphDataMgr::DrawBandLines(CDC* dc) const { Renderer().DrawBandLines(*dc, *this); }

void CGraphDataMgr::DrawCursorReadout(CDC* dc) {
  Renderer().DrawCursorReadout(*dc, *this);
  cursorPending_ = false;
}

void CGraphDataMgr::MeasureYLabels(CDC* dc, SIZE& size) const { Renderer().MeasureYLabels(*dc, *this, size); }

void CGraphDataMgr::PrepareDC(CDC* dc) const { Renderer().PrepareDC(*dc); }
