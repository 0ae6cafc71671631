/*
 * Draws the map's axes, grid, curve, labels and cursor read-out on a cairo context. Layout has to
 * run first, since it measures the Y labels and sets the rectangles that the drawing uses. Paint
 * then goes by the map's flags and skips a part whose flag is clear, so the target must keep its
 * pixels between calls. AxisLine only adds rectangles to the current path, and its callers fill
 * them together.
 */
#include "ui/CairoPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graph/AxisLabels.h"
#include "graph/BandLines.h"
#include "graph/CurvePath.h"
#include "graph/CurveRaster.h"
#include "graph/GridLines.h"
#include "graph/LabelText.h"

namespace {

// The size at which the sans font's labels measure what the settings window's 8-point font measures
// (four of its digits and a point across, 13 pixels high), so that both lay out the same plot.
constexpr double kFontPixels = 11.0;
// The dotted pen: three pixels drawn, three left, from the line's first pixel.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  narrow.reserve(text.size());
  // ASCII is valid UTF-8, which cairo's text calls expect; each other character becomes one
  // question mark.
  for (const wchar_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');  // ASCII only
  return narrow;
}

void Fill(cairo_t* cr, const RECT& rect, double grey) {
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_fill(cr);
}

// A GDI line from one pixel to another of the same column or row: every pixel but the last. dotted
// leaves out the gaps of the dotted pen.
void AxisLine(cairo_t* cr, POINT from, POINT to, bool dotted) {
  // One of the two differences is 0, so the larger is the length. From row 10 to row 0 it is 10
  // with dy = -1, which draws rows 10 to 1. Equal ends draw nothing.
  const int length = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  const int dx = (to.x > from.x) - (to.x < from.x);
  const int dy = (to.y > from.y) - (to.y < from.y);
  for (int k = 0; k < length;) {
    // The last dot is cut at the line's end: a dotted length of 8 draws pixels 0 to 2 and 6 to 7.
    const int run = dotted ? std::min(kDotOn, length - k) : length;
    const int x0 = from.x + dx * k, y0 = from.y + dy * k;
    const int x1 = from.x + dx * (k + run - 1), y1 = from.y + dy * (k + run - 1);
    // min and abs keep the width and height positive for lines that run left or up.
    cairo_rectangle(cr, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1);
    k += dotted ? kDotPeriod : length;
  }
}

// The pixels one marker paints about its point: those whose centres lie within markerRadius - 1/4 of
// the point's corner, which for the radius of 3 are the pixels of GDI's Ellipse of the box
// (x - 3, y - 3, x + 3, y + 3): rows of 2, 4, 6, 6, 4 and 2.
std::vector<POINT> MarkerPixels(int radius) {
  std::vector<POINT> pixels;
  const int r = std::abs(radius);
  // For a radius of 3 the reach is 2.75, squared 7.5625. In the top row (dy = -3, centre -2.5) dx
  // = 0 gives 0.25 + 6.25 = 6.5 and is in, while dx = 1 gives 8.5 and is out, so the row has 2
  // pixels.
  const double reach = r - 0.25;
  for (int dy = -r - 1; dy <= r; ++dy)
    for (int dx = -r - 1; dx <= r; ++dx)
      if ((dx + 0.5) * (dx + 0.5) + (dy + 0.5) * (dy + 0.5) <= reach * reach) pixels.push_back(POINT{dx, dy});
  return pixels;
}

// The markers' image as an alpha mask, black through it.
void DrawMarkers(cairo_t* cr, const veltrane::graph::CurveRaster& raster) {
  const RECT& rect = raster.ImageRect();
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> mask(
      cairo_image_surface_create(CAIRO_FORMAT_A8, width, height), cairo_surface_destroy);
  if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
  // cairo requires a flush before the pixels are written directly, and the mark_dirty call after
  // it.
  cairo_surface_flush(mask.get());
  unsigned char* data = cairo_image_surface_get_data(mask.get());
  const int stride = cairo_image_surface_get_stride(mask.get());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* painted = raster.ImageRow(static_cast<std::size_t>(y));
    // Rows are stride bytes apart, which can be more than width because cairo pads them.
    unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) row[x] = painted[x] ? 0xFF : 0;
  }
  cairo_surface_mark_dirty(mask.get());
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_mask_surface(cr, mask.get(), rect.left, rect.top);
}

}  // namespace

void CairoPainter::SetFont(cairo_t* cr) const {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontPixels);
  // Measures independent of the surface drawn on: the layout is the same on screen and in an image.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  // The context has taken its own copy of the options, so they can go at once.
  cairo_font_options_destroy(options);
}

SIZE CairoPainter::Extent(cairo_t* cr, const std::wstring& text) const {
  SetFont(cr);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, Narrow(text).c_str(), &extents);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  // Rounded up, so that a box of this size holds the whole text: an advance of 20.2 gives 21.
  return SIZE{static_cast<LONG>(std::ceil(extents.x_advance)),
              static_cast<LONG>(std::ceil(font.ascent + font.descent))};
}

void CairoPainter::Text(cairo_t* cr, int x, int y, const std::wstring& text) const {
  SetFont(cr);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // cairo places text by its baseline, so the ascent is added to bring the box's top to y.
  cairo_move_to(cr, x, y + std::round(font.ascent));
  cairo_show_text(cr, Narrow(text).c_str());
  // Showing text leaves a current point behind; it is dropped so that no later path starts from
  // it.
  cairo_new_path(cr);
}

void CairoPainter::Layout(CGraphDataMgr& map, cairo_t* cr, const RECT& area) const {
  using veltrane::graph::FourStepText;
  using veltrane::graph::ShownNumber;
  // The two ends of the Y axis stand for its labels' width. The height depends on the font alone,
  // so either text gives it.
  const SIZE top = Extent(cr, FourStepText(ShownNumber(map.yMax, map.logY, map.yLabelScale)));
  const SIZE bottom = Extent(cr, FourStepText(ShownNumber(map.yMin, map.logY, map.yLabelScale)));
  map.Layout(area, SIZE{std::max(top.cx, bottom.cx), bottom.cy});
}

bool CairoPainter::Paint(CGraphDataMgr& map, cairo_t* cr) const {
  // The parts that draw text switch antialiasing on and back to this, so the lines below stay
  // sharp.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (map.cursorPending) DrawCursorReadout(map, cr);
  if (map.labelsChanged) {
    DrawLabels(map, cr);
    map.labelsChanged = false;
  }
  if (!map.curveChanged) return false;
  const RECT& plot = map.plot;
  const int r = map.markerRadius;
  // Markers on the plot's edge reach past it by the radius, so the cleared area does too: with a
  // radius of 3, columns 40 to 340 are cleared from 37 to 343. A narrower fill would leave parts
  // of old markers.
  Fill(cr, RECT{plot.left - r, plot.top - r, plot.right + r, plot.bottom + r}, 1.0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  AxisLine(cr, {plot.left, plot.bottom}, {plot.left, plot.top}, false);
  AxisLine(cr, {plot.left, plot.bottom}, {plot.right, plot.bottom}, false);
  cairo_fill(cr);
  DrawGrid(map, cr);
  if (map.showBand) DrawBandLines(map, cr);
  // Without points the axes and grid are drawn, but curveChanged stays set, so the next call draws
  // the plot again.
  if (map.points().Count() == 0) return false;
  DrawCurve(map, cr);
  map.curveChanged = false;
  return true;
}

void CairoPainter::DrawLabels(CGraphDataMgr& map, cairo_t* cr) const {
  // Both strips first, then the labels without boxes, as the GDI drawing does: they reach into each
  // other's strips.
  Fill(cr, map.xLabelRect, 1.0);
  Fill(cr, map.yLabelRect, 1.0);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  // Placement measures with the font that Text draws with, so the labels land where they were
  // computed.
  const auto measure = [this, cr](const std::wstring& text) { return Extent(cr, text); };
  for (const veltrane::graph::PlacedText& label : veltrane::graph::PlaceAxisLabels(map, measure))
    Text(cr, label.at.x, label.at.y, label.text);
  DrawTitles(map, cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

void CairoPainter::DrawTitles(CGraphDataMgr& map, cairo_t* cr) const {
  const std::wstring xTitle(static_cast<const wchar_t*>(map.xTitle));
  const SIZE x = Extent(cr, xTitle);
  // Set into the strip's lower right corner; DrawLabels has just cleared the strip, so this title
  // needs no fill.
  Text(cr, map.xLabelRect.right - x.cx, map.xLabelRect.bottom - x.cy, xTitle);

  // Clears the old title's box before the new one is computed, as a shorter title would leave the
  // old one's end visible.
  Fill(cr, map.yTitleRect, 1.0);
  const std::wstring yTitle(static_cast<const wchar_t*>(map.yTitle));
  const SIZE y = Extent(cr, yTitle);
  RECT& rect = map.yTitleRect;
  rect.left = map.yLabelRect.left + 5;
  rect.right = rect.left + y.cx;
  // A gap of a third of the text's height stays above the strip: with a strip top of 30 and a
  // height of 13, bottom is 26 and top 13. The box is kept in the map for the next clearing.
  rect.bottom = map.yLabelRect.top - y.cy / 3;
  rect.top = rect.bottom - y.cy;
  Text(cr, rect.left, rect.top, yTitle);
}

void CairoPainter::DrawGrid(const CGraphDataMgr& map, cairo_t* cr) const {
  const RECT& plot = map.plot;
  // AxisLine starts with a dot and leaves out the last pixel, so columns begin their pattern at
  // the bottom and rows at the right.
  for (const int column : veltrane::graph::GridColumns(map))
    AxisLine(cr, {column, plot.bottom}, {column, plot.top}, true);
  for (const int row : veltrane::graph::GridRows(map))
    AxisLine(cr, {plot.right, row}, {plot.left, row}, true);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
}

void CairoPainter::DrawBandLines(const CGraphDataMgr& map, cairo_t* cr) const {
  for (const auto& [from, to] : veltrane::graph::BandLineSegments(map)) {
    // The half pixel puts the line on pixel centres; on whole coordinates a line one pixel wide
    // would straddle two columns or rows.
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
  }
  const double dashes[] = {18.0, 6.0};  // GDI's dashed pen
  cairo_set_dash(cr, dashes, 2, 0.0);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  // The dash stays in the context until it is reset, and would break up the curve stroked next.
  cairo_set_dash(cr, nullptr, 0, 0.0);
}

void CairoPainter::DrawCurve(const CGraphDataMgr& map, cairo_t* cr) const {
  std::vector<POINT> path;
  veltrane::graph::BuildCurvePath(map, path);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  // Rounded outwards, so that pixels partly inside the clip count: 10.4 to 20.2 becomes 10 to 21.
  const RECT clip = {static_cast<LONG>(std::floor(x0)), static_cast<LONG>(std::floor(y0)),
                     static_cast<LONG>(std::ceil(x1)), static_cast<LONG>(std::ceil(y1))};
  veltrane::graph::CurveRaster raster;
  raster.Build(map.points().Data(), map.points().Count(), path, MarkerPixels(map.markerRadius), clip);
  DrawMarkers(cr, raster);
  const std::vector<POINT>& vertices = raster.Vertices();
  // The vertices of all lines lie in one array and the counts split it: counts of 3 and 2 give
  // lines from vertices 0 to 2 and 3 to 4.
  std::size_t first = 0;
  for (const std::uint32_t count : raster.Counts()) {
    cairo_move_to(cr, vertices[first].x + 0.5, vertices[first].y + 0.5);
    for (std::size_t k = first + 1; k < first + count; ++k)
      cairo_line_to(cr, vertices[k].x + 0.5, vertices[k].y + 0.5);
    first += count;
  }
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

void CairoPainter::DrawCursorReadout(CGraphDataMgr& map, cairo_t* cr) const {
  using veltrane::graph::ShownNumber;
  GraphPoint p = {};
  if (map.InPlotAndBand(map.cursor, p)) {
    const std::wstring text = veltrane::graph::ReadoutText(ShownNumber(p.x, map.logX, map.xLabelScale),
                                                           ShownNumber(p.y, map.logY, map.yLabelScale));
    const SIZE size = Extent(cr, text);
    // Clears the previous read-out's box before it is resized to the new text; the top-left corner
    // stays fixed.
    Fill(cr, map.readoutRect, 1.0);
    map.readoutRect.right = map.readoutRect.left + size.cx;
    map.readoutRect.bottom = map.readoutRect.top + size.cy;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    Text(cr, map.readoutRect.left, map.readoutRect.top, text);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  // Cleared outside the plot and band too, where the last read-out stays as drawn.
  map.cursorPending = false;
}
