#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/Dc.h"
#include "graph/CGraphDataMgr.h"
#include "graph/CurveDrawing.h"
#include "graph/CurvePath.h"
#include "graph/CurveRaster.h"

namespace veltrane::graph {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;  // every bit set: ANDed with it, a pixel stays as it is

// The pixels one marker paints about its point: an Ellipse drawn alone with the context's own pen
// and brush into an image of its own, and read back. GDI draws it alike at every integer position.
// Empty when the system refuses the image.
std::vector<POINT> MarkerPixels(CDC& dc, int radius) {
  const int centre = std::abs(radius) + 2;  // room for the pen on every side
  const int size = 2 * centre;
  CDC probe;
  if (!probe.CreateCompatibleDC(&dc)) return {};
  const BITMAPINFO info = CBitmap::TopDownInfo(size, size);
  void* bits = nullptr;
  CBitmap image;
  image.Attach(::CreateDIBSection(dc.m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (image.IsNull()) return {};
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::memset(bits, 0xFF, sizeof *pixels * size * size);
  {
    const CSelectObject selected(probe, image);
    const CSelectObject pen(probe, ::GetCurrentObject(dc.m_hDC, OBJ_PEN));
    const CSelectObject brush(probe, ::GetCurrentObject(dc.m_hDC, OBJ_BRUSH));
    probe.Ellipse(centre - radius, centre - radius, centre + radius, centre + radius);
    ::GdiFlush();
  }
  std::vector<POINT> painted;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (pixels[y * size + x] != kWhite) painted.push_back(POINT{x - centre, y - centre});
  return painted;
}

// Black where the image is painted, the rest of the context untouched.
void DrawImage(CDC& dc, const CurveRaster& raster) {
  const RECT& rect = raster.ImageRect();
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* painted = raster.ImageRow(static_cast<std::size_t>(y));
    std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) row[x] = painted[x] ? 0 : kWhite;
  }
  const BITMAPINFO info = CBitmap::TopDownInfo(width, height);
  ::StretchDIBits(dc.m_hDC, rect.left, rect.top, width, height, 0, 0, width, height, pixels.data(), &info,
                  DIB_RGB_COLORS, SRCAND);
}

// Below about 500 points the plain drawing costs less than building the image (bench_paint).
constexpr std::size_t kPointByPoint = 512;

void DrawPointByPoint(CDC& dc, const CGraphDataMgr& map) {
  const GraphPoint* points = map.points().Data();
  const int r = map.markerRadius;
  std::vector<POINT> segment;
  for (std::size_t i = map.points().Count(); i-- > 1;) {
    dc.Ellipse(points[i].xPixel - r, points[i].yPixel - r, points[i].xPixel + r, points[i].yPixel + r);
    dc.MoveTo(points[i].xPixel, points[i].yPixel);
    segment.clear();
    AppendSegmentPath(map, points[i], points[i - 1], segment);
    for (const POINT& vertex : segment) dc.LineTo(vertex.x, vertex.y);
  }
  dc.Ellipse(points[0].xPixel - r, points[0].yPixel - r, points[0].xPixel + r, points[0].yPixel + r);
}

}  // namespace

void DrawCurve(CDC& dc, const CGraphDataMgr& map) {
  const std::size_t count = map.points().Count();
  if (count == 0) return;
  if (count <= kPointByPoint) {
    DrawPointByPoint(dc, map);
    return;
  }
  RECT clip;
  if (::GetClipBox(dc.m_hDC, &clip) <= NULLREGION) return;  // nothing can show
  std::vector<POINT> path;
  BuildCurvePath(map, path);
  CurveRaster raster;
  raster.Build(map.points().Data(), count, path, MarkerPixels(dc, map.markerRadius), clip);
  DrawImage(dc, raster);
  if (raster.Counts().empty()) return;
  const std::vector<DWORD> counts(raster.Counts().begin(), raster.Counts().end());
  ::PolyPolyline(dc.m_hDC, raster.Vertices().data(), counts.data(), static_cast<DWORD>(counts.size()));
}

}  // namespace veltrane::graph
