/*
 * Holds the map's GDI drawing in MapRenderer and the CGraphDataMgr methods that forward to it. The
 * renderer owns the pens and the font and reads axes, labels and band from the map it is given;
 * the redraw flags stay with the map, whose Paint decides what is drawn and clears them. Layout
 * runs first: it measures the Y labels, hands their size to the layout overload and sets the
 * context's colours. In Paint the plot's background, grid and band lines precede the curve, so the
 * curve lies on top.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "framework/Dc.h"
#include "graph/AxisLabels.h"
#include "graph/BandLines.h"
#include "graph/CGraphDataMgr.h"
#include "graph/CurveDrawing.h"
#include "graph/GridLines.h"
#include "graph/LabelText.h"
#include "graph/MapRenderer.h"

using veltrane::graph::FourStepText;
using veltrane::graph::PlaceAxisLabels;
using veltrane::graph::PlacedText;
using veltrane::graph::ShownNumber;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

SIZE Extent(const CDC& dc, const std::wstring& text) {
  return dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
}

void Text(CDC& dc, int x, int y, const std::wstring& text) {
  dc.TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
}

// Text drawn without its box of background colour while this lives.
class TransparentText {
 public:
  // The old mode is kept as SetBkMode returns it, so nested or earlier settings of the context
  // survive.
  explicit TransparentText(CDC& dc) noexcept : dc_(dc), old_(::SetBkMode(dc.m_hDC, TRANSPARENT)) {}
  ~TransparentText() { ::SetBkMode(dc_.m_hDC, old_); }
  TransparentText(const TransparentText&) = delete;
  TransparentText& operator=(const TransparentText&) = delete;

 private:
  CDC& dc_;
  int old_;
};

}  // namespace

MapRenderer::MapRenderer() {
  // GDI draws the dash and dot styles only at a width of one; a wider pen would come out solid.
  dashPen_.CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  dotPen_.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  font_.CreatePointFont(80, L"MyFont");
}

SIZE MapRenderer::LabelSize(CDC& dc, const CGraphDataMgr& map) const {
  const CSelectObject selected(dc, font_);
  return MeasureYLabels(dc, map);
}

// Both ends are measured because the larger value need not have the wider text: in dB scale with a
// label scale of 1, a minimum of -46 reads "0.005" and a maximum of 0 reads "1". The height is
// taken from the lower end's text alone.
SIZE MapRenderer::MeasureYLabels(CDC& dc, const CGraphDataMgr& map) const {
  const AxisMapping& axes = map.axes();
  const double scale = map.labels().yLabelScale;
  const SIZE top = Extent(dc, FourStepText(ShownNumber(axes.yMax, axes.logY, scale)));
  const SIZE bottom = Extent(dc, FourStepText(ShownNumber(axes.yMin, axes.logY, scale)));
  return SIZE{std::max(top.cx, bottom.cx), bottom.cy};
}

void MapRenderer::DrawPlot(CDC& dc, const CGraphDataMgr& map) const {
  const RECT& plot = map.axes().plot;
  const int r = map.markerRadius();
  // Markers of points on the plot's edge reach beyond it, so the old ones are wiped by clearing r
  // pixels more on all sides: a plot from 40 to 440 with r = 3 is cleared from 37 to 443.
  dc.FillSolidRect(RECT{plot.left - r, plot.top - r, plot.right + r, plot.bottom + r}, kWhite);
  dc.MoveTo(plot.left, plot.bottom);
  dc.LineTo(plot.left, plot.top);
  dc.MoveTo(plot.left, plot.bottom);
  dc.LineTo(plot.right, plot.bottom);
  dc.SelectStockObject(BLACK_BRUSH);  // stays selected for the plotter; a stock object needs no undoing
  DrawGrid(dc, map);
  if (map.band().show) DrawBandLines(dc, map);
}

void MapRenderer::DrawLabels(CDC& dc, CGraphDataMgr& map) const {
  // Stays selected to the end of the method, as both the measuring callback and DrawTitles depend
  // on it.
  const CSelectObject selected(dc, font_);
  // Both strips are cleared first and the labels drawn without their boxes: the Y strip reaches down
  // beside the X labels, into which the first of them (centred on the Y axis) reaches, and the box of
  // the label above the lowest Y label reaches down into that one's; only glyphs that meet can cut.
  dc.FillSolidRect(map.strips().xLabelRect, kWhite);
  dc.FillSolidRect(map.strips().yLabelRect, kWhite);
  {
    // The scope ends before the titles, which are drawn in the context's former background mode.
    const TransparentText transparent(dc);
    const auto measure = [&dc](const std::wstring& text) { return Extent(dc, text); };
    for (const PlacedText& label : PlaceAxisLabels(map, measure))
      Text(dc, label.at.x, label.at.y, label.text);
  }
  DrawTitles(dc, map);
}

void MapRenderer::DrawTitles(CDC& dc, CGraphDataMgr& map) const {
  const CString& xTitle = map.labels().xTitle;
  const CString& yTitle = map.labels().yTitle;
  LabelStrips& strips = map.strips();
  const SIZE x = dc.GetTextExtent(xTitle, xTitle.GetLength());
  // Right-aligned at the bottom of the X label strip: the text's own size is taken off the strip's
  // right and bottom edges.
  dc.TextOut(strips.xLabelRect.right - x.cx, strips.xLabelRect.bottom - x.cy, xTitle, xTitle.GetLength());

  // Erased before the rectangle is changed below, while it still covers the title drawn last; a
  // shorter new title would otherwise leave remains.
  dc.FillSolidRect(strips.yTitleRect, kWhite);
  const SIZE y = dc.GetTextExtent(yTitle, yTitle.GetLength());
  RECT& rect = strips.yTitleRect;
  rect.left = strips.yLabelRect.left + 5;
  rect.right = rect.left + y.cx;
  // A third of the text height is left free above the Y labels: a height of 15 puts the bottom 5
  // pixels above the strip.
  rect.bottom = strips.yLabelRect.top - y.cy / 3;
  rect.top = rect.bottom - y.cy;
  dc.TextOut(rect.left, rect.top, yTitle, yTitle.GetLength());
}

void MapRenderer::DrawGrid(CDC& dc, const CGraphDataMgr& map) const {
  const CSelectObject selected(dc, dotPen_);
  const RECT& plot = map.axes().plot;
  // GDI leaves out the last pixel of a LineTo, so a column stops just short of plot.top and a row
  // just short of plot.left.
  for (const int column : veltrane::graph::GridColumns(map)) {
    dc.MoveTo(column, plot.bottom);
    dc.LineTo(column, plot.top);
  }
  for (const int row : veltrane::graph::GridRows(map)) {
    dc.MoveTo(plot.right, row);
    dc.LineTo(plot.left, row);
  }
}

void MapRenderer::DrawBandLines(CDC& dc, const CGraphDataMgr& map) const {
  const CSelectObject selected(dc, dashPen_);
  for (const auto& [from, to] : veltrane::graph::BandLineSegments(map)) {
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
  }
}

// InPlotAndBand fills p with the axis values under the cursor. When it refuses the position
// nothing is erased or drawn, and the previous read-out remains.
void MapRenderer::DrawCursorReadout(CDC& dc, CGraphDataMgr& map) const {
  const CSelectObject selected(dc, font_);
  GraphPoint p = {};
  if (map.InPlotAndBand(map.cursor(), p)) {
    const AxisMapping& axes = map.axes();
    const std::wstring text =
        veltrane::graph::ReadoutText(ShownNumber(p.x, axes.logX, map.labels().xLabelScale),
                                     ShownNumber(p.y, axes.logY, map.labels().yLabelScale));
    const SIZE size = Extent(dc, text);
    RECT& readout = map.strips().readoutRect;
    // The stored rectangle has the size of the previous text; its left and top stay fixed, and
    // only right and bottom follow the new one.
    dc.FillSolidRect(readout, kWhite);
    readout.right = readout.left + size.cx;
    readout.bottom = readout.top + size.cy;
    Text(dc, readout.left, readout.top, text);
  }
}

void MapRenderer::PrepareDC(CDC& dc) const {
  // The background colour also fills the gaps of dashed and dotted lines while the background mode
  // is opaque.
  dc.SetBkColor(kWhite);
  dc.SetTextColor(kBlack);
}

// The map's drawing operations, through its renderer.

MapRenderer& CGraphDataMgr::Renderer() const {
  // Made on first use and then kept, so pens and font are created once per map.
  if (!renderer_) renderer_ = std::make_unique<MapRenderer>();
  return *renderer_;
}

void CGraphDataMgr::Layout(CDC* dc, const RECT& area) {
  // LabelSize selects the font itself, since none of the map's is selected on the context at this
  // point.
  Layout(area, Renderer().LabelSize(*dc, *this));
  PrepareDC(dc);
}

// True only when the curve was drawn. An empty list leaves curveChanged_ set, so the plot is drawn
// again on the next call until there are points.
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
  // The request counts as served even when the cursor was outside and nothing was drawn.
  cursorPending_ = false;
}

void CGraphDataMgr::MeasureYLabels(CDC* dc, SIZE& size) const {
  size = Renderer().MeasureYLabels(*dc, *this);
}

void CGraphDataMgr::PrepareDC(CDC* dc) const { Renderer().PrepareDC(*dc); }
