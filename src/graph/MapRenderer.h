#pragma once

#include "framework/GdiObject.h"
#include "framework/WinTypes.h"

class CDC;
class CGraphDataMgr;

// The map's drawing, Windows only, into the plotter's memory context: the pens and the font it draws
// with, and the drawing along the rules every renderer shares (AxisLabels.h, GridLines.h,
// BandLines.h, CurvePath.h). It changes nothing of the map but where it last drew the Y title and the
// read-out; a map makes its renderer when it is first laid out, so a map that is never drawn makes no
// GDI object. Every pen or font selected is deselected before returning.
class MapRenderer {
 public:
  MapRenderer();
  MapRenderer(const MapRenderer&) = delete;
  MapRenderer& operator=(const MapRenderer&) = delete;

  // The size of the Y labels the map's layout leaves room for: the wider of its two ends' texts, and a
  // label's height, in the renderer's font (LabelSize) or in the one selected (MeasureYLabels).
  SIZE LabelSize(CDC& dc, const CGraphDataMgr& map) const;
  SIZE MeasureYLabels(CDC& dc, const CGraphDataMgr& map) const;
  // The plot cleared, its axes, grid and band lines; leaves the stock black brush selected.
  void DrawPlot(CDC& dc, const CGraphDataMgr& map) const;
  void DrawLabels(CDC& dc, CGraphDataMgr& map) const;
  void DrawTitles(CDC& dc, CGraphDataMgr& map) const;
  void DrawGrid(CDC& dc, const CGraphDataMgr& map) const;
  void DrawBandLines(CDC& dc, const CGraphDataMgr& map) const;
  void DrawCursorReadout(CDC& dc, CGraphDataMgr& map) const;
  void PrepareDC(CDC& dc) const;

  const CFont& font() const noexcept { return font_; }
  const CPen& dashPen() const noexcept { return dashPen_; }
  const CPen& dotPen() const noexcept { return dotPen_; }

 private:
  CFont font_;
  CPen dashPen_;
  CPen dotPen_;
};
