/*
 * Draws the curve map with GDI: labels and titles, plot frame, grid, band lines, curve and cursor
 * read-out. Layout comes before Paint, since it measures the Y labels for the layout overload and
 * sets the colours the drawing relies on. Paint then works by flags: read-out, labels and plot
 * have one each, so a moved cursor alone leaves the plot as it is. Label, grid and band line
 * positions come from shared helpers that return coordinates, which the methods here put on the
 * context.
 */
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/Dc.h"
#include "graph/AxisLabels.h"
#include "graph/BandLines.h"
#include "graph/CGraphDataMgr.h"
#include "graph/CurveDrawing.h"
#include "graph/GridLines.h"
#include "graph/LabelText.h"
#include "graph/PixelRounding.h"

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
  // SetBkMode returns the mode it replaces, which the destructor puts back.
  explicit TransparentText(CDC& dc) noexcept : dc_(dc), old_(::SetBkMode(dc.m_hDC, TRANSPARENT)) {}
  ~TransparentText() { ::SetBkMode(dc_.m_hDC, old_); }
  TransparentText(const TransparentText&) = delete;
  TransparentText& operator=(const TransparentText&) = delete;

 private:
  CDC& dc_;
  int old_;
};

}  // namespace

void CGraphDataMgr::Layout(CDC* dc, const RECT& area) {
  SIZE label = {0, 0};
  {
    // The labels are measured in the font they are drawn in; the scope deselects it before the
    // layout goes on.
    const CSelectObject selected(*dc, font);
    MeasureYLabels(dc, label);
  }
  Layout(area, label);
  PrepareDC(dc);
}

// Returns true only when a curve was drawn. With no points the frame, grid and band lines are
// still drawn, but curveChanged stays set, so the next call draws them again.
bool CGraphDataMgr::Paint(CDC* dc) {
  if (cursorPending) DrawCursorReadout(dc);
  if (labelsChanged) {
    DrawLabels(dc);
    labelsChanged = false;
  }
  if (!curveChanged) return false;
  // A point may sit on the plot's edge, so the cleared area is wider by the marker radius on all
  // four sides.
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
    const auto measure = [dc](const std::wstring& text) { return Extent(*dc, text); };
    for (const PlacedText& label : PlaceAxisLabels(*this, measure))
      Text(*dc, label.at.x, label.at.y, label.text);
  }

  DrawTitles(dc);
}

// Selects no font itself: DrawLabels calls it with the map's font still selected.
void CGraphDataMgr::DrawTitles(CDC* dc) {
  const SIZE x = dc->GetTextExtent(xTitle, xTitle.GetLength());
  dc->TextOut(xLabelRect.right - x.cx, xLabelRect.bottom - x.cy, xTitle, xTitle.GetLength());

  // The rectangle still spans the title drawn last, so it is erased before the new size is stored.
  // With yLabelRect.top at 30 and a text 12 high, the bottom becomes 30 - 4 = 26 and the top 14.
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
  for (const int column : veltrane::graph::GridColumns(*this)) {
    dc->MoveTo(column, plot.bottom);
    dc->LineTo(column, plot.top);
  }
  for (const int row : veltrane::graph::GridRows(*this)) {
    dc->MoveTo(plot.right, row);
    dc->LineTo(plot.left, row);
  }
}

void CGraphDataMgr::DrawBandLines(CDC* dc) const {
  const CSelectObject selected(*dc, dashPen);
  for (const auto& [from, to] : veltrane::graph::BandLineSegments(*this)) {
    dc->MoveTo(from.x, from.y);
    dc->LineTo(to.x, to.y);
  }
}

void CGraphDataMgr::DrawCursorReadout(CDC* dc) {
  const CSelectObject selected(*dc, font);
  GraphPoint p = {};
  if (InPlotAndBand(cursor, p)) {
    const std::wstring text = veltrane::graph::ReadoutText(ShownNumber(p.x, logX, xLabelScale),
                                                           ShownNumber(p.y, logY, yLabelScale));
    const SIZE size = Extent(*dc, text);
    // Erases the extent of the previous read-out; a shorter text would otherwise leave the end of
    // a longer one standing.
    dc->FillSolidRect(readoutRect, kWhite);
    readoutRect.right = readoutRect.left + size.cx;
    readoutRect.bottom = readoutRect.top + size.cy;
    Text(*dc, readoutRect.left, readoutRect.top, text);
  }
  // Also cleared when the cursor is outside the plot or band; the last read-out then stays as
  // drawn.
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
