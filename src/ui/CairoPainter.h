#pragma once

#include <cairo.h>

#include <string>

#include "graph/CGraphDataMgr.h"

// The map drawn with cairo as the map draws itself with GDI in the settings window, from the same
// geometry (CGraphDataMgr::Layout), labels (AxisLabels.h), grid (GridLines.h) and curve (CurvePath.h,
// CurveRaster.h), so both show the same pixels within the fonts' differences: white ground, black lines
// one pixel wide without antialiasing, the grid dotted, each marker a disc of markerRadius, the text in
// an 8-point sans font. Retained like the GDI drawing: into an image that keeps its pixels, each part
// only when the map's flag marks it changed. Each covered pixel of the curve is drawn once (the
// markers as one mask, the lines they do not cover as one path), so large curves paint fast.
// [main-thread]
class CairoPainter {
 public:
  // Measures the Y labels and sets the map's geometry within area.
  void Layout(CGraphDataMgr& map, cairo_t* cr, const RECT& area) const;
  // What the flags mark: the read-out, the labels, the plot; true when the curve was drawn.
  bool Paint(CGraphDataMgr& map, cairo_t* cr) const;
  void DrawLabels(CGraphDataMgr& map, cairo_t* cr) const;

  // A text's advance and the font's height, as GDI measures a text's extent.
  SIZE Extent(cairo_t* cr, const std::wstring& text) const;
  // text with its box's top-left corner at (x, y).
  void Text(cairo_t* cr, int x, int y, const std::wstring& text) const;

 private:
  void SetFont(cairo_t* cr) const;
  void DrawTitles(CGraphDataMgr& map, cairo_t* cr) const;
  void DrawGrid(const CGraphDataMgr& map, cairo_t* cr) const;
  void DrawBandLines(const CGraphDataMgr& map, cairo_t* cr) const;
  void DrawCurve(const CGraphDataMgr& map, cairo_t* cr) const;
  void DrawCursorReadout(CGraphDataMgr& map, cairo_t* cr) const;
};
