#include "graph/CurveRaster.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace veltrane::graph {

namespace {

// Pixel arithmetic in 64 bits: a point may lie anywhere in the int32 plane.
struct Box {
  std::int64_t left = std::numeric_limits<std::int64_t>::max();
  std::int64_t top = std::numeric_limits<std::int64_t>::max();
  std::int64_t right = std::numeric_limits<std::int64_t>::min();   // exclusive
  std::int64_t bottom = std::numeric_limits<std::int64_t>::min();  // exclusive

  void Include(std::int64_t x, std::int64_t y) noexcept {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + 1);
    bottom = std::max(bottom, y + 1);
  }
};

// The pixels any marker can paint: the box of the points grown by the marker's own box.
Box MarkerReach(const GraphPoint* points, std::size_t count, const std::vector<POINT>& marker) {
  Box centres, offsets;
  for (std::size_t i = 0; i < count; ++i) centres.Include(points[i].xPixel, points[i].yPixel);
  for (const POINT& o : marker) offsets.Include(o.x, o.y);
  Box reach;
  reach.left = centres.left + offsets.left;
  reach.top = centres.top + offsets.top;
  reach.right = centres.right - 1 + offsets.right;
  reach.bottom = centres.bottom - 1 + offsets.bottom;
  return reach;
}

}  // namespace

void CurveRaster::Build(const GraphPoint* points, std::size_t count, const std::vector<POINT>& path,
                        const std::vector<POINT>& marker, const RECT& clip) {
  image_ = {0, 0, 0, 0};
  vertices_.clear();
  counts_.clear();
  if (count != 0 && !marker.empty()) {
    const Box reach = MarkerReach(points, count, marker);
    const Box box = {
        std::max<std::int64_t>(reach.left, clip.left), std::max<std::int64_t>(reach.top, clip.top),
        std::min<std::int64_t>(reach.right, clip.right), std::min<std::int64_t>(reach.bottom, clip.bottom)};
    if (box.left < box.right && box.top < box.bottom)  // inside the clip, so each side fits a LONG
      image_ = {static_cast<LONG>(box.left), static_cast<LONG>(box.top), static_cast<LONG>(box.right),
                static_cast<LONG>(box.bottom)};
  }
  Stamp(points, count, marker);
  SumImage();
  KeepUncoveredLines(path);
}

const std::uint8_t* CurveRaster::ImageRow(std::size_t row) const noexcept {
  return painted_.data() + row * Width();
}

// Each marker pixel (dx, dy) paints the image's pixel (x, y) when a point lies at (x - dx, y - dy): the
// points are marked once each on a map of the centres that can reach the image, and every marker
// pixel then ORs that map, shifted, into the image a row at a time. The cost follows the image's
// size, not the number of points.
void CurveRaster::Stamp(const GraphPoint* points, std::size_t count, const std::vector<POINT>& marker) {
  const std::size_t width = Width(), height = static_cast<std::size_t>(image_.bottom - image_.top);
  painted_.assign(width * height, 0);
  if (painted_.empty()) return;
  Box extent;
  for (const POINT& o : marker) extent.Include(o.x, o.y);
  // The centres' map: the image grown by the marker's reach on every side.
  const std::int64_t left = image_.left - (extent.right - 1), top = image_.top - (extent.bottom - 1);
  const std::size_t centresWidth = width + static_cast<std::size_t>(extent.right - 1 - extent.left);
  const std::size_t centresHeight = height + static_cast<std::size_t>(extent.bottom - 1 - extent.top);
  std::vector<std::uint8_t> centres(centresWidth * centresHeight, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t x = points[i].xPixel - left, y = points[i].yPixel - top;
    if (x >= 0 && y >= 0 && x < static_cast<std::int64_t>(centresWidth) &&
        y < static_cast<std::int64_t>(centresHeight))
      centres[static_cast<std::size_t>(y) * centresWidth + static_cast<std::size_t>(x)] = 1;
  }
  for (const POINT& o : marker) {
    // Image pixel (x, y) reads the centre (x - o.x, y - o.y), in the map's own coordinates.
    const std::size_t column = static_cast<std::size_t>(image_.left - o.x - left);
    const std::size_t row = static_cast<std::size_t>(image_.top - o.y - top);
    for (std::size_t y = 0; y < height; ++y) {
      std::uint8_t* to = painted_.data() + y * width;
      const std::uint8_t* from = centres.data() + (row + y) * centresWidth + column;
      for (std::size_t x = 0; x < width; ++x) to[x] |= from[x];
    }
  }
}

void CurveRaster::SumImage() {
  const std::size_t width = Width();
  const std::size_t height = painted_.empty() ? 0 : painted_.size() / width;
  sums_.assign((width + 1) * (height + 1), 0);
  for (std::size_t y = 0; y < height; ++y) {
    std::uint32_t row = 0;
    for (std::size_t x = 0; x < width; ++x) {
      row += painted_[y * width + x];
      sums_[(y + 1) * (width + 1) + x + 1] = sums_[y * (width + 1) + x + 1] + row;
    }
  }
}

bool CurveRaster::Hidden(POINT a, POINT b) const noexcept {
  const std::int64_t left = std::min(a.x, b.x), right = std::max(a.x, b.x) + std::int64_t{1};
  const std::int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y) + std::int64_t{1};
  if (left < image_.left || right > image_.right || top < image_.top || bottom > image_.bottom) return false;
  const std::size_t stride = Width() + 1;
  const std::size_t x0 = static_cast<std::size_t>(left - image_.left),
                    x1 = static_cast<std::size_t>(right - image_.left);
  const std::size_t y0 = static_cast<std::size_t>(top - image_.top),
                    y1 = static_cast<std::size_t>(bottom - image_.top);
  const std::uint32_t count =
      sums_[y1 * stride + x1] - sums_[y0 * stride + x1] - sums_[y1 * stride + x0] + sums_[y0 * stride + x0];
  return count == (x1 - x0) * (y1 - y0);
}

bool CurveRaster::LineKey(POINT from, POINT to, std::uint64_t& key) const noexcept {
  const RECT& r = image_;
  auto inside = [&r](POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  if (!inside(from) || !inside(to) || r.right - r.left > 0x10000 || r.bottom - r.top > 0x10000) return false;
  auto part = [](LONG value, LONG origin) { return static_cast<std::uint64_t>(value - origin); };
  key = part(from.x, r.left) | part(from.y, r.top) << 16 | part(to.x, r.left) << 32 | part(to.y, r.top) << 48;
  return true;
}

void CurveRaster::KeepUncoveredLines(const std::vector<POINT>& path) {
  // A line drawn again, same ends and same direction, paints nothing new: only its first is kept.
  std::unordered_set<std::uint64_t> kept;
  bool open = false;  // the line before was kept, so its polyline ends where this line starts
  for (std::size_t k = 1; k < path.size(); ++k) {
    const POINT from = path[k - 1], to = path[k];
    std::uint64_t key;
    if (Hidden(from, to) || (LineKey(from, to, key) && !kept.insert(key).second)) {
      open = false;
      continue;
    }
    if (!open) {
      vertices_.push_back(from);
      counts_.push_back(1);
      open = true;
    }
    vertices_.push_back(to);
    ++counts_.back();
  }
}

}  // namespace veltrane::graph
