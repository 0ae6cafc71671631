#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "WinTypes.h"
#include "graph/GraphPoint.h"

namespace veltrane::graph {

// The curve reduced to what must be drawn for the pixels of drawing it point by point: from the last
// point to the first, the point's marker, then the lines of its segment to the point before it, one
// from each vertex of the curve's path to the next (CurvePath.h). All of it is black,
// so only the union of the pixels counts, not their order. Every marker paints the same pixels about
// its point, so the markers become one image. A line paints only pixels inside the box of its two
// ends, so a line whose box lies wholly inside the image can only repaint it, and is left out, as is
// a line drawn before with the same ends in the same direction; the lines that remain keep their
// direction and are joined into polylines where they follow each other.
class CurveRaster {
 public:
  // path: the curve's vertices, its lines running from each to the next; marker: the pixels one
  // marker paints, relative to its point (empty: no markers); clip: the rectangle that drawing can
  // reach. Pixels are (column, row).
  void Build(const GraphPoint* points, std::size_t count, const std::vector<POINT>& path,
             const std::vector<POINT>& marker, const RECT& clip);

  // The markers' image: its rectangle within the clip (empty when no marker reaches it), and per
  // row from its top, one byte per column, non-zero where a marker paints.
  const RECT& ImageRect() const noexcept { return image_; }
  const std::uint8_t* ImageRow(std::size_t row) const noexcept;

  // The lines to draw: Counts()[k] vertices, at least two, for polyline k, one after another.
  const std::vector<POINT>& Vertices() const noexcept { return vertices_; }
  const std::vector<std::uint32_t>& Counts() const noexcept { return counts_; }

 private:
  std::size_t Width() const noexcept { return static_cast<std::size_t>(image_.right - image_.left); }
  void Stamp(const GraphPoint* points, std::size_t count, const std::vector<POINT>& marker);
  void SumImage();
  // Every pixel of the box of a and b is painted by a marker.
  bool Hidden(POINT a, POINT b) const noexcept;
  // A line's ends, exactly, in 64 bits: only for ends inside the image.
  bool LineKey(POINT from, POINT to, std::uint64_t& key) const noexcept;
  void KeepUncoveredLines(const std::vector<POINT>& path);

  RECT image_ = {0, 0, 0, 0};
  std::vector<std::uint8_t> painted_;
  // Summed-area table of painted_, one row and one column wider: any box's count in four reads.
  std::vector<std::uint32_t> sums_;
  std::vector<POINT> vertices_;
  std::vector<std::uint32_t> counts_;
};

}  // namespace veltrane::graph
