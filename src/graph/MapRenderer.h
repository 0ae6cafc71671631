#pragma once

#include "framework/GdiObject.h"
#include "framework/WinTypes.h"

class CDC;
class CGraphDataMgr;

// The map's drawing, Windows only, into the plotter's memory context: the pens and the font it draws
// with, the strips it lays out around the plot, and what it draws there. It reads the map and changes
// nothing of it; a map makes its renderer when it is first laid out, so a map that is never drawn
// makes no GDI object. Every pen or font selected is deselected before returning.
class MapRenderer {
 public:
  MapRenderer();
  MapRenderer(const MapRenderer&) = delete;
  MapRenderer& operator=(const MapRenderer&) = delete;

  // The plot area within `area`, beside and above the label strips, which it places.
  RECT Layout(CDC& dc, const RECT& area, const CGraphDataMgr& map);
  // The plot cleared, its axes, grid and band lines; leaves the stock black brush selected.
  void DrawPlot(CDC& dc, const CGraphDataMgr& map) const;
  void DrawLabels(CDC& dc, const CGraphDataMgr& map);
  void DrawTitles(CDC& dc, const CGraphDataMgr& map);
  void DrawGrid(CDC& dc, const CGraphDataMgr& map) const;
  void DrawBandLines(CDC& dc, const CGraphDataMgr& map) const;
  void DrawCursorReadout(CDC& dc, const CGraphDataMgr& map);
  void MeasureYLabels(CDC& dc, const CGraphDataMgr& map, SIZE& size) const;
  void PrepareDC(CDC& dc) const;

  // Strips of the client area: below the plot the X labels, X title and cursor read-out; left of it
  // the Y labels; where the Y title and the read-out were last drawn.
  const RECT& xLabelRect() const noexcept { return xLabelRect_; }
  const RECT& yLabelRect() const noexcept { return yLabelRect_; }
  const RECT& yTitleRect() const noexcept { return yTitleRect_; }
  const RECT& readoutRect() const noexcept { return readoutRect_; }
  const CFont& font() const noexcept { return font_; }
  const CPen& dashPen() const noexcept { return dashPen_; }
  const CPen& dotPen() const noexcept { return dotPen_; }

 private:
  CFont font_;
  CPen dashPen_;
  CPen dotPen_;
  RECT xLabelRect_ = {0, 0, 0, 0};
  RECT yLabelRect_ = {0, 0, 0, 0};
  RECT yTitleRect_ = {0, 0, 0, 0};
  RECT readoutRect_ = {0, 0, 0, 0};
};
