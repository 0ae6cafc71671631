#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "framework/Dc.h"
#include "graph/CGraphDataMgr.h"
#include "graph/CurveDrawing.h"
#include "graph/LabelText.h"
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
  if (!veltrane::graph::ClipSegment(a, b, map.plot)) return;
  dc.MoveTo(a.x, a.y);
  dc.LineTo(b.x, b.y);
}

}  // namespace

void CGraphDataMgr::Layout(CDC* dc, const RECT& area) {
  SIZE label = {0, 0};
  {
    const CSelectObject selected(*dc, font);
    MeasureYLabels(dc, label);
  }
  plot = {area.left + 10 + label.cx, area.top + 20, area.right - 10, area.bottom - 2 * label.cy - 6};
  yLabelRect = {area.left, area.top + 20, area.left + label.cx, area.bottom};
  xLabelRect = {area.left, area.bottom - 2 * label.cy - 5, area.right - 10, area.bottom};
  readoutRect = {area.left + 20, area.bottom - label.cy, area.left + 32, area.bottom};
  xScale = (xMax - xMin) / (plot.right - plot.left);
  yScale = (yMax - yMin) / (plot.top - plot.bottom);
  if (xScale == 0.0) xScale = 1.0;
  if (yScale == 0.0) yScale = 1.0;
  RecomputePixels();
  xStepPx = xStep / xScale;
  yStepPx = yStep / yScale;
  PrepareDC(dc);
  curveChanged = true;
  labelsChanged = true;
}

bool CGraphDataMgr::Paint(CDC* dc) {
  if (cursorPending) DrawCursorReadout(dc);
  if (labelsChanged) {
    DrawLabels(dc);
    labelsChanged = false;
  }
  if (!curveChanged) return false;
  dc->FillSolidRect(RECT{plot.left - markerRadius, plot.top - markerRadius, plot.right + markerRadius,
                         plot.bottom + markerRadius},
                    kWhite);
  dc->MoveTo(plot.left, plot.bottom);
  dc->LineTo(plot.left, plot.top);
  dc->MoveTo(plot.left, plot.bottom);
  dc->LineTo(plot.right, plot.bottom);
  dc->SelectStockObject(BLACK_BRUSH);  // stays selected for the plotter; a stock object needs no undoing
  DrawGrid(dc);
  if (showBand) DrawBandLines(dc);
  if (points_.Count() == 0) return false;
  veltrane::graph::DrawCurve(*dc, *this);
  curveChanged = false;
  return true;
}

void CGraphDataMgr::DrawLabels(CDC* dc) {
  const CSelectObject selected(*dc, font);

  // Both strips are cleared first and the labels drawn without their boxes: the Y strip reaches down
  // beside the X labels, into which the first of them (centred on the Y axis) reaches, and the box of
  // the label above the lowest Y label reaches down into that one's; only glyphs that meet can cut.
  dc->FillSolidRect(xLabelRect, kWhite);
  dc->FillSolidRect(yLabelRect, kWhite);
  {
    const TransparentText transparent(*dc);
    if (UsableStep(xStep)) {
      double v = xMin;
      for (std::int64_t k = Pixels(plot.left, plot.right); k > 0 && v < xMax - xScale; --k, v += xStep) {
        const std::wstring text = AxisLabelText(v, logX, xLabelScale);
        int column;
        ValueToPixelX(v, column);
        Text(*dc, AddSaturated(column, -(Extent(*dc, text).cx / 2)), xLabelRect.top, text);
      }
    }
    const std::wstring right = AxisLabelText(xMax, logX, xLabelScale);
    int column;
    ValueToPixelX(xMax, column);
    Text(*dc, AddSaturated(column, -Extent(*dc, right).cx), xLabelRect.top, right);

    if (UsableStep(yStep)) {
      double v = yMin;
      bool first = true;  // sits above the X axis
      for (std::int64_t k = Pixels(plot.top, plot.bottom); k > 0 && v < yMax + yScale; --k, v += yStep) {
        const std::wstring text = AxisLabelText(v, logY, yLabelScale);
        const SIZE size = Extent(*dc, text);
        int row;
        ValueToPixelY(v, row);
        Text(*dc, yLabelRect.right - size.cx, AddSaturated(row, -(first ? size.cy : size.cy / 3)), text);
        first = false;
      }
    }
    const std::wstring top = AxisLabelText(yMax, logY, yLabelScale);
    const SIZE size = Extent(*dc, top);
    int row;
    ValueToPixelY(yMax, row);
    Text(*dc, yLabelRect.right - size.cx, AddSaturated(row, -(size.cy / 3)), top);
  }

  DrawTitles(dc);
}

void CGraphDataMgr::DrawTitles(CDC* dc) {
  const SIZE x = dc->GetTextExtent(xTitle, xTitle.GetLength());
  dc->TextOut(xLabelRect.right - x.cx, xLabelRect.bottom - x.cy, xTitle, xTitle.GetLength());

  dc->FillSolidRect(yTitleRect, kWhite);
  const SIZE y = dc->GetTextExtent(yTitle, yTitle.GetLength());
  yTitleRect.left = yLabelRect.left + 5;
  yTitleRect.right = yTitleRect.left + y.cx;
  yTitleRect.bottom = yLabelRect.top - y.cy / 3;
  yTitleRect.top = yTitleRect.bottom - y.cy;
  dc->TextOut(yTitleRect.left, yTitleRect.top, yTitle, yTitle.GetLength());
}

void CGraphDataMgr::DrawGrid(CDC* dc) const {
  const CSelectObject selected(*dc, dotPen);
  // Anchored at the axis minimum, never on an axis; with steps of a pixel or more within the plot's
  // width and height, so both loops end.
  if (UsableStep(xStepPx)) {
    const double step = GridStep(xStepPx);
    for (double x = plot.left + step; x < plot.right; x += step) {
      const int column = TruncToInt32(x + 0.5);
      dc->MoveTo(column, plot.bottom);
      dc->LineTo(column, plot.top);
    }
  }
  if (UsableStep(-yStepPx)) {
    const double step = GridStep(-yStepPx);
    for (double y = plot.bottom - step; y > plot.top; y -= step) {
      const int row = TruncToInt32(y + 0.5);
      dc->MoveTo(plot.right, row);
      dc->LineTo(plot.left, row);
    }
  }
}

void CGraphDataMgr::DrawBandLines(CDC* dc) const {
  const CSelectObject selected(*dc, dashPen);
  DrawPlotLine(*dc, *this, 0.0, upperOffset, (yMax - upperOffset) / upperSlope, yMax);
  DrawPlotLine(*dc, *this, (0.0 - lowerOffset) / lowerSlope, 0.0, xMax, lowerSlope * xMax + lowerOffset);
}

void CGraphDataMgr::DrawCursorReadout(CDC* dc) {
  const CSelectObject selected(*dc, font);
  GraphPoint p = {};
  if (InPlotAndBand(cursor, p)) {
    const std::wstring text = veltrane::graph::ReadoutText(ShownNumber(p.x, logX, xLabelScale),
                                                           ShownNumber(p.y, logY, yLabelScale));
    const SIZE size = Extent(*dc, text);
    dc->FillSolidRect(readoutRect, kWhite);
    readoutRect.right = readoutRect.left + size.cx;
    readoutRect.bottom = readoutRect.top + size.cy;
    Text(*dc, readoutRect.left, readoutRect.top, text);
  }
  cursorPending = false;
}

void CGraphDataMgr::MeasureYLabels(CDC* dc, SIZE& size) const {
  const SIZE top = Extent(*dc, FourStepText(ShownNumber(yMax, logY, yLabelScale)));
  const SIZE bottom = Extent(*dc, FourStepText(ShownNumber(yMin, logY, yLabelScale)));
  size.cx = std::max(top.cx, bottom.cx);
  size.cy = bottom.cy;
}

void CGraphDataMgr::PrepareDC(CDC* dc) const {
  dc->SetBkColor(kWhite);
  dc->SetTextColor(kBlack);
}
