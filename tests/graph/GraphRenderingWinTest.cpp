/*
 * Paints maps on a canvas and reads the pixels back to check where axes, grid, labels, markers,
 * band lines and the cursor's read-out land. The fixture keeps one canvas, one map and the pixels
 * last read; a test lays the map out, changes it, paints and reads, since At and Black look only
 * at that last reading. What is expected comes from fixed offsets, from the map's own steps, or
 * from texts drawn by hand on a second canvas in the map's own font.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CurvePaintingWin.h"
#include "graph/CGraphDataMgr.h"
#include "graph/MapRenderer.h"

namespace {

using veltrane::test::Canvas;
using veltrane::test::CurveCase;
using veltrane::test::CurveShape;
using veltrane::test::LoadCurve;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr CurveCase kNoCurve = {"none", 0, CurveShape::kSmooth, false};

// All four edges count as inside, and a rectangle whose edges are swapped works as well.
bool Inside(const RECT& r, LONG x, LONG y) {
  return std::min(r.left, r.right) <= x && x <= std::max(r.left, r.right) && std::min(r.top, r.bottom) <= y &&
         y <= std::max(r.top, r.bottom);
}

// Puts the edges in order first; with swapped edges, adding the margin directly would shrink the
// rectangle.
RECT Grown(const RECT& r, LONG by) {
  return RECT{std::min(r.left, r.right) - by, std::min(r.top, r.bottom) - by, std::max(r.left, r.right) + by,
              std::max(r.top, r.bottom) + by};
}

class GraphRendering : public ::testing::Test {
 protected:
  static constexpr int kWidth = 560, kHeight = 360;

  // The curve is loaded before the layout. By default there are no points and the scale is linear.
  void LayOut(const CurveCase& curve = kNoCurve) {
    LoadCurve(map, curve);
    map.Layout(&canvas.Dc(), canvas.Area());
  }
  // Replaces the earlier reading, so a test that compares two pictures must copy `pixels` before
  // it calls this again.
  void PaintAndRead() {
    map.Paint(&canvas.Dc());
    pixels = canvas.Pixels();
  }
  std::uint32_t At(LONG x, LONG y) const { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
  bool Black(LONG x, LONG y) const { return At(x, y) == 0; }

  // Drawn pixels outside the plot (grown by `margin`) and outside the strips of labels and titles. The
  // top Y label reaches a third of its height above its strip.
  int StrayPixels(LONG margin) const {
    // The X strip holds two lines of text and 5 pixels more. A strip 37 high gives a text height
    // of (37 - 5) / 2 = 16, and the Y strip then grows upwards by 16 / 3 = 5 rows.
    const LONG textHeight = (map.strips().xLabelRect.bottom - map.strips().xLabelRect.top - 5) / 2;
    RECT yLabels = map.strips().yLabelRect;
    yLabels.top -= textHeight / 3;
    int stray = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        if (At(x, y) == kWhite || Inside(Grown(map.axes().plot, margin), x, y)) continue;
        const bool inStrip = Inside(map.strips().xLabelRect, x, y) || Inside(yLabels, x, y) ||
                             Inside(map.strips().yTitleRect, x, y) || Inside(map.strips().readoutRect, x, y);
        // Counts each drawn pixel that lies in none of the four strips.
        stray += !inStrip;
      }
    return stray;
  }

  Canvas canvas{kWidth, kHeight};
  CGraphDataMgr map;
  std::vector<std::uint32_t> pixels;
};

TEST_F(GraphRendering, EmptyListDrawsAxesAndADottedGridAnchoredAtTheMinimum) {
  LayOut();
  EXPECT_FALSE(map.Paint(&canvas.Dc()));
  // Painting an empty list leaves the curve flag up; painting one with a point clears it, as the
  // marker test shows.
  EXPECT_TRUE(map.curveChanged());
  pixels = canvas.Pixels();
  const RECT& plot = map.axes().plot;
  for (LONG y = plot.top + 1; y <= plot.bottom; ++y) ASSERT_TRUE(Black(plot.left, y)) << "Y axis, row " << y;
  for (LONG x = plot.left; x < plot.right; ++x) ASSERT_TRUE(Black(x, plot.bottom)) << "X axis, column " << x;

  std::vector<LONG> columns, rows;
  // Adds up the exact step and rounds only the result, as rounding each step would let the lines
  // drift. A line at 100.9 belongs to column 101.
  for (double x = plot.left + map.labels().xStepPx; x < plot.right; x += map.labels().xStepPx)
    columns.push_back(std::lround(std::trunc(x + 0.5)));
  // yStepPx is negative, because rows count downwards while the values rise, so adding it moves up
  // from the axis.
  for (double y = plot.bottom + map.labels().yStepPx; y > plot.top; y += map.labels().yStepPx)
    rows.push_back(std::lround(std::trunc(y + 0.5)));
  ASSERT_GT(columns.size(), 5u);
  ASSERT_GT(rows.size(), 5u);
  ASSERT_NE(map.labels().xStepPx,
            std::floor(map.labels().xStepPx));  // a step that is not whole shows where lines are anchored
  // Between the axis and the first horizontal line a vertical line is dotted: black on one of two rows.
  for (LONG x = plot.left + 1; x <= plot.right; ++x) {
    const bool line = std::find(columns.begin(), columns.end(), x) != columns.end();
    EXPECT_EQ(Black(x, plot.bottom - 2) != Black(x, plot.bottom - 3), line) << "column " << x;
  }
  // The same check turned round: columns 2 and 3 to the right of the Y axis lie before the first
  // vertical line, so a horizontal line is black in exactly one of them.
  for (LONG y = plot.top; y < plot.bottom; ++y) {
    const bool line = std::find(rows.begin(), rows.end(), y) != rows.end();
    EXPECT_EQ(Black(plot.left + 2, y) != Black(plot.left + 3, y), line) << "row " << y;
  }
  // Without points there are no markers, so nothing may reach beyond the plot's edge.
  EXPECT_EQ(StrayPixels(0), 0);
}

TEST_F(GraphRendering, MarkerIsASixPixelBlackDisc) {
  LayOut();
  GraphPoint p = {11000, 11000, 0, 0, 0, 0};
  ASSERT_EQ(map.InsertPoint(p), 0);
  map.Layout(&canvas.Dc(), canvas.Area());
  map.SetGridSteps(1e9, 1e9);  // no grid line near the point
  EXPECT_TRUE(map.Paint(&canvas.Dc()));
  EXPECT_FALSE(map.curveChanged());
  pixels = canvas.Pixels();
  const LONG cx = map.points().At(0).xPixel, cy = map.points().At(0).yPixel;
  // Starts inside out, so the first black pixel sets all four edges. If none is found, the checks
  // below fail.
  RECT box = {kWidth, kHeight, -1, -1};
  // Looks 8 pixels each way, well beyond the marker, so that a disc that came out too large would
  // show.
  for (LONG y = cy - 8; y <= cy + 8; ++y)
    for (LONG x = cx - 8; x <= cx + 8; ++x)
      if (Black(x, y))
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
  // From -3 to +2 is six pixels, with the point just right of and below the middle.
  EXPECT_EQ(box.left, cx - 3);
  EXPECT_EQ(box.right, cx + 2);
  EXPECT_EQ(box.top, cy - 3);
  EXPECT_EQ(box.bottom, cy + 2);
  // The two middle rows and the two middle columns must be black along the disc's full width and
  // height.
  for (LONG k = -3; k <= 2; ++k) {
    EXPECT_TRUE(Black(cx + k, cy) && Black(cx + k, cy - 1)) << "middle rows, column offset " << k;
    EXPECT_TRUE(Black(cx, cy + k) && Black(cx - 1, cy + k)) << "middle columns, row offset " << k;
  }
}

struct LabelCase {
  const char* name;
  bool db;
  double step;
  std::vector<const wchar_t*> texts;  // at the minimum and every step after it
};

class AxisLabels : public GraphRendering, public ::testing::WithParamInterface<LabelCase> {};

// Against the texts drawn by hand where the rule puts them, measured in the font the system substituted.
TEST_P(AxisLabels, ShowTheirTextsWhereTheyAreMeasured) {
  const LabelCase& c = GetParam();
  LoadCurve(map, kNoCurve);
  // The map is loaded in linear scale first, so the dB case also covers a switch from one scale to
  // the other.
  if (c.db) map.SetScaleMode(true, true);
  map.SetGridSteps(c.step, c.step);
  map.Layout(&canvas.Dc(), canvas.Area());
  PaintAndRead();

  Canvas expected(kWidth, kHeight);
  CDC& dc = expected.Dc();
  map.PrepareDC(&dc);
  // Uses the renderer's own font object, so both canvases get the same substitute and the same
  // text sizes.
  const CSelectObject font(dc, map.renderer()->font());
  // Labels without their boxes, titles with them.
  bool boxes = false;
  // An opaque text fills its box with the background colour and can wipe out what lies below it; a
  // transparent one adds only its strokes.
  auto text = [&](const wchar_t* s, LONG left, LONG top) {
    const int mode = ::SetBkMode(dc.m_hDC, boxes ? OPAQUE : TRANSPARENT);
    dc.TextOut(left, top, s, static_cast<int>(wcslen(s)));
    ::SetBkMode(dc.m_hDC, mode);
  };
  auto extent = [&](const wchar_t* s) { return dc.GetTextExtent(s, static_cast<int>(wcslen(s))); };
  const SIZE last = extent(L"22");
  for (std::size_t k = 0; k < c.texts.size(); ++k) {
    int column;
    map.ValueToPixelX(map.axes().xMin + static_cast<double>(k) * c.step, column);
    // X labels are centred on their column, but the one at the maximum, drawn after this loop,
    // ends at the plot's right edge instead.
    text(c.texts[k], column - extent(c.texts[k]).cx / 2, map.strips().xLabelRect.top);
  }
  int right;
  map.ValueToPixelX(map.axes().xMax, right);
  text(L"22", right - last.cx, map.strips().xLabelRect.top);
  RECT lowest = {};
  for (std::size_t k = 0; k < c.texts.size(); ++k) {
    int row;
    map.ValueToPixelY(map.axes().yMin + static_cast<double>(k) * c.step, row);
    const SIZE size = extent(c.texts[k]);
    // The lowest label stands wholly above its row, the others start a third of their height above
    // theirs. With text 16 high, that is 16 rows up for the first and 5 for the rest.
    const LONG left = map.strips().yLabelRect.right - size.cx, top = row - (k == 0 ? size.cy : size.cy / 3);
    text(c.texts[k], left, top);
    if (k == 0) lowest = {left, top, left + size.cx, top + size.cy};
  }
  int top;
  map.ValueToPixelY(map.axes().yMax, top);
  text(L"22", map.strips().yLabelRect.right - last.cx, top - last.cy / 3);
  // The titles are drawn last because their boxes cover any label below them.
  boxes = true;
  const SIZE x = extent(L"X"), y = extent(L"Y");
  text(L"X", map.strips().xLabelRect.right - x.cx, map.strips().xLabelRect.bottom - x.cy);
  text(L"Y", map.strips().yLabelRect.left + 5, map.strips().yLabelRect.top - y.cy / 3 - y.cy);

  const std::vector<std::uint32_t> want = expected.Pixels();
  int differing = 0;
  // The hand-drawn canvas has no axes or grid, so the plot and a marker's radius around it are
  // left out.
  for (LONG row = 0; row < kHeight; ++row)
    for (LONG column = 0; column < kWidth; ++column)
      if (!Inside(Grown(map.axes().plot, map.markerRadius()), column, row))
        differing += want[static_cast<std::size_t>(row) * kWidth + column] != At(column, row);
  EXPECT_EQ(differing, 0);

  // The lowest Y label and the first X label show whole: every pixel each draws alone is there, but
  // where the plot (and a corner point's marker) lies.
  int first;
  map.ValueToPixelX(map.axes().xMin, first);
  const SIZE firstSize = extent(c.texts[0]);
  const LONG firstLeft = first - firstSize.cx / 2;
  for (const RECT box : {lowest, RECT{firstLeft, map.strips().xLabelRect.top, firstLeft + firstSize.cx,
                                      map.strips().xLabelRect.top + firstSize.cy}}) {
    // Each of the two labels gets a canvas of its own, so that no neighbour can hide part of it
    // there.
    Canvas alone(kWidth, kHeight);
    map.PrepareDC(&alone.Dc());
    {
      const CSelectObject aloneFont(alone.Dc(), map.renderer()->font());
      alone.Dc().TextOut(box.left, box.top, c.texts[0], static_cast<int>(wcslen(c.texts[0])));
    }
    const std::vector<std::uint32_t> drawn = alone.Pixels();
    int cut = 0;
    for (LONG row = box.top; row < box.bottom; ++row)
      for (LONG column = box.left; column < box.right; ++column)
        if (!Inside(Grown(map.axes().plot, map.markerRadius()), column, row)) {
          const std::uint32_t ink = drawn[static_cast<std::size_t>(row) * kWidth + column];
          // Only the label's own strokes are compared. The white around them may hold a
          // neighbour's ink, but a stroke wiped out by a neighbour's box counts as cut.
          cut += ink != kWhite && ink != At(column, row);
        }
    EXPECT_EQ(cut, 0) << "label at " << box.left << "," << box.top;
  }
}

// The texts are in thousands of Hz. On dB axes 20 dB is 10 Hz, shown as 0.01; one step of 10 on,
// 30 dB is 31.6 Hz, shown as 0.03. With a linear step of 1400 from 10, the third label stands at
// 2810 and reads 3.
INSTANTIATE_TEST_SUITE_P(
    Modes, AxisLabels,
    ::testing::Values(
        LabelCase{"Linear",
                  false,
                  2000.0,
                  {L"0", L"2", L"4", L"6", L"8", L"10", L"12", L"14", L"16", L"18", L"20"}},
        LabelCase{"DbAfterLinear", true, 10.0, {L"0.01", L"0.03", L"0.1", L"0.3", L"1", L"3", L"10"}},
        // As close as in the editor's window: the box of the second Y label reaches into the first's.
        LabelCase{"LinearCloser",
                  false,
                  1400.0,
                  {L"0", L"1", L"3", L"4", L"6", L"7", L"8", L"10", L"11", L"13", L"14", L"15", L"17", L"18",
                   L"20", L"21"}}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST_F(GraphRendering, ReadoutShowsTheCursorsNumbersAndStaysWhenTheCursorLeaves) {
  LayOut();
  map.Paint(&canvas.Dc());  // the first paint draws the labels over the read-out's line
  // Scales of whole numbers: the pixel 375 columns right of the axis and 10 rows up is (15000, 500).
  const LONG columns = map.axes().plot.right - map.axes().plot.left,
             rows = map.axes().plot.bottom - map.axes().plot.top;
  // The range is made from the plot's size, so it agrees with the scales of 40 per column and 50
  // per row; the Y scale is negative because rows count downwards. The cursor is then at 375 * 40
  // = 15000 and 10 * 50 = 500, shown as 15.00 and 0.50.
  map.SetRange(0.0, 40.0 * columns, 0.0, 50.0 * rows);
  map.SetScales(40.0, -50.0);
  map.SetCursorPoint(POINT{map.axes().plot.left + 375, map.axes().plot.bottom - 10});
  PaintAndRead();
  // Painting uses up the waiting cursor position.
  EXPECT_FALSE(map.cursorPending());

  Canvas expected(kWidth, kHeight);
  map.PrepareDC(&expected.Dc());
  const wchar_t* const text = L"X : 15.00 ; Y : 0.50";
  {
    const CSelectObject font(expected.Dc(), map.renderer()->font());
    const SIZE size = expected.Dc().GetTextExtent(text, static_cast<int>(wcslen(text)));
    // The read-out's rectangle takes its size from the text it shows.
    EXPECT_EQ(map.strips().readoutRect.right - map.strips().readoutRect.left, size.cx);
    EXPECT_EQ(map.strips().readoutRect.bottom - map.strips().readoutRect.top, size.cy);
    expected.Dc().TextOut(map.strips().readoutRect.left, map.strips().readoutRect.top, text,
                          static_cast<int>(wcslen(text)));
  }
  const RECT shown = map.strips().readoutRect;
  // Cuts the read-out's rectangle out of a full picture. It keeps to the rectangle saved in
  // `shown`, even if the map's own one should move later.
  auto readout = [&](const std::vector<std::uint32_t>& from) {
    std::vector<std::uint32_t> out;
    for (LONG y = shown.top; y < shown.bottom; ++y)
      for (LONG x = shown.left; x < shown.right; ++x)
        out.push_back(from[static_cast<std::size_t>(y) * kWidth + x]);
    return out;
  };
  const std::vector<std::uint32_t> wanted = readout(expected.Pixels());
  ASSERT_EQ(readout(pixels), wanted);

  map.SetBandLines(0.0, 1000.0, 0.0, 600.0);  // 500 lies below the band
  // The first cursor is one column left of the plot, the second back at the old place but now
  // below the band. Both are used up by the paint, yet the old numbers stay.
  for (const POINT cursor : {POINT{map.axes().plot.left - 1, map.axes().plot.bottom - 10},
                             POINT{map.axes().plot.left + 375, map.axes().plot.bottom - 10}}) {
    map.SetCursorPoint(cursor);
    PaintAndRead();
    EXPECT_FALSE(map.cursorPending());
    EXPECT_EQ(readout(pixels), wanted) << cursor.x;
    EXPECT_EQ(map.strips().readoutRect.right, shown.right);
  }
}

TEST_F(GraphRendering, ZeroRangeGivesScaleOne) {
  LoadCurve(map, kNoCurve);
  map.SetRange(100.0, 100.0, 50.0, 50.0);
  map.Layout(&canvas.Dc(), canvas.Area());
  // A scale is the range divided by the plot's pixels. Equal ends would make it 0, and turning a
  // value into a pixel divides by it.
  EXPECT_EQ(map.axes().xScale, 1.0);
  EXPECT_EQ(map.axes().yScale, 1.0);
}

TEST_F(GraphRendering, BandLinesShowOnlyAfterSetBandLinesAndOnlyInThePlot) {
  LayOut(CurveCase{"db", 0, CurveShape::kSmooth, true});
  PaintAndRead();
  const std::vector<std::uint32_t> plain = pixels;
  // Both lines start left of the plot, at x = 0 dB and where the lower one crosses y = 0.
  map.SetBandLines(0.5, 40.0, 0.5, 10.0);
  map.SetChangeFlags(true, map.labelsChanged());
  PaintAndRead();
  int changed = 0;
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      // Only pixels that differ from the picture without band lines are looked at, so axes and
      // labels do not count.
      if (plain[static_cast<std::size_t>(y) * kWidth + x] == At(x, y)) continue;
      ++changed;
      EXPECT_TRUE(Inside(map.axes().plot, x, y)) << x << "," << y;
    }
  // Makes sure that the lines were drawn at all; with no changed pixel the loop would pass.
  EXPECT_GT(changed, 200);
  // Setting the range, even to the values it already has, takes the band lines away, and the first
  // picture must come back exactly.
  map.SetRange(map.axes().xMin, map.axes().xMax, map.axes().yMin, map.axes().yMax);
  map.SetChangeFlags(true, map.labelsChanged());
  PaintAndRead();
  EXPECT_EQ(pixels, plain);
}

TEST_F(GraphRendering, EveryDrawingLeavesTheSelectionsAsItFoundThem) {
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  CFont font;
  font.CreatePointFont(120, L"Sentinel");
  // Declared after the pen and the font, so these go first at the end of the test and deselect
  // both before they are deleted.
  const CSelectObject selectedPen(canvas.Dc(), pen), selectedFont(canvas.Dc(), font);
  LayOut(CurveCase{"smooth", 100, CurveShape::kSmooth, false});
  // Curve, band lines and a cursor inside the plot are all set, so that the drawings below have
  // something to draw.
  map.SetBandLines(0.0, 20000.0, 0.0, 100.0);
  map.SetCursorPoint(POINT{map.axes().plot.left + 10, map.axes().plot.bottom - 10});
  CGraphDataMgr& m = map;
  CDC* dc = &canvas.Dc();
  const std::vector<std::pair<const char*, std::function<void()>>> drawings = {{"Layout", [&] { m.Layout(dc, canvas.Area()); }},
                                                                               {"Paint", [&] { EXPECT_TRUE(m.Paint(dc)); }},
                                                                               {"DrawLabels", [&] { m.DrawLabels(dc); }},
                                                                               {"DrawGrid", [&] { m.DrawGrid(dc); }},
                                                                               {"DrawBandLines", [&] { m.DrawBandLines(dc); }},
                                                                               {"DrawCursorReadout", [&] { m.DrawCursorReadout(dc); }},
                                                                               {"DrawTitles", [&] { m.DrawTitles(dc); }}};
  // The handles are compared after each drawing, so that a failure names the one that left its own
  // pen or font selected.
  for (const auto& [name, draw] : drawings) {
    draw();
    EXPECT_EQ(::GetCurrentObject(dc->m_hDC, OBJ_PEN), pen.GetSafeHandle()) << name;
    EXPECT_EQ(::GetCurrentObject(dc->m_hDC, OBJ_FONT), font.GetSafeHandle()) << name;
  }
  // The brush is checked once, after all seven drawings, so a failure here does not tell which one
  // changed it.
  EXPECT_EQ(::GetCurrentObject(dc->m_hDC, OBJ_BRUSH), ::GetStockObject(BLACK_BRUSH));
}

struct FaultCase {
  const char* name;
  double xMax, yMax;  // as SetRangeMax takes them from a stored preset
  double xStep, yStep;
};

class FaultyValues : public GraphRendering, public ::testing::WithParamInterface<FaultCase> {};

// Every loop ends, and nothing lands outside the plot but the labels and titles in their strips.
TEST_P(FaultyValues, DrawOnlyInsideThePlotAndTheStrips) {
  const FaultCase& c = GetParam();
  map.SetScaleFlags(false, false);
  // Only the upper ends are set; the lower ones stay as the new map has them.
  map.SetRangeMax(c.xMax, c.yMax);
  map.SetLabelScales(0.001, 0.001);
  map.SetGridSteps(c.xStep, c.yStep);
  PointArrayBlock block;
  block.Resize(3);
  block.At(0) = {10.0, 10.0};
  // For 22050 this is (11025, 7350). With a reversed or infinite range the points are just as odd
  // as the range itself, and the import has to cope with them.
  block.At(1) = {c.xMax / 2, c.yMax / 3};
  block.At(2) = {c.xMax, c.yMax};
  map.ImportPoints(block);
  map.Layout(&canvas.Dc(), canvas.Area());
  map.SetCursorPoint(POINT{map.axes().plot.left + 1, map.axes().plot.bottom - 1});
  PaintAndRead();
  // Draws the labels once more over the finished picture and reads again, so their direct call is
  // held to the same strips.
  map.DrawLabels(&canvas.Dc());
  pixels = canvas.Pixels();
  // A marker on the plot's edge reaches past it by its radius, so that much is allowed.
  EXPECT_EQ(StrayPixels(map.markerRadius()), 0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each case strains a loop or a division. Adding 1e-300 to a value such as 22050 leaves it
// unchanged, so a loop that only adds the step would never end. A step of 10 in a range of about
// 22040 is at most a quarter of a pixel on this canvas. Comparisons with NaN are false, and an
// upper end of 5 or 10 gives a reversed or an empty range, as the lower end is 10.
INSTANTIATE_TEST_SUITE_P(Presets, FaultyValues,
                         ::testing::Values(FaultCase{"ZeroSteps", 22050, 22050, 0.0, 0.0},
                                           FaultCase{"NegativeSteps", 22050, 22050, -2000.0, -2000.0},
                                           FaultCase{"NaNSteps", 22050, 22050, kNaN, kNaN},
                                           FaultCase{"InfiniteSteps", 22050, 22050, kInf, kInf},
                                           FaultCase{"TinySteps", 22050, 22050, 1e-300, 1e-300},
                                           FaultCase{"StepsBelowAPixel", 22050, 22050, 10.0, 10.0},
                                           FaultCase{"ReversedRange", 5, 5, 2000.0, 2000.0},
                                           FaultCase{"ZeroRange", 10, 10, 2000.0, 2000.0},
                                           FaultCase{"NaNRange", kNaN, kNaN, 2000.0, 2000.0},
                                           FaultCase{"InfiniteRange", kInf, kInf, 2000.0, 2000.0},
                                           FaultCase{"HugeRange", 1e300, 1e300, 1e299, 1e299}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
