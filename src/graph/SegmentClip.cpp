#include "graph/SegmentClip.h"

#include <cmath>

namespace veltrane::graph {

namespace {

// The segment is a + t·(b − a), t in [enter, leave]; in doubles, which hold every int32 difference.
struct Span {
  double enter = 0.0;
  double leave = 1.0;

  // Keeps the part where t·slope <= room.
  bool Limit(double slope, double room) noexcept {
    if (slope == 0.0) return room >= 0.0;
    const double t = room / slope;
    if (slope < 0.0) {
      if (t > enter) enter = t;
    } else if (t < leave) {
      leave = t;
    }
    return enter <= leave;
  }
};

LONG Along(LONG from, double delta, double t) noexcept {
  return static_cast<LONG>(std::lround(static_cast<double>(from) + t * delta));
}

}  // namespace

bool ClipSegment(POINT& a, POINT& b, const RECT& rect) noexcept {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  Span span;
  if (!span.Limit(-dx, static_cast<double>(a.x) - rect.left) ||
      !span.Limit(dx, static_cast<double>(rect.right) - a.x) ||
      !span.Limit(-dy, static_cast<double>(a.y) - rect.top) ||
      !span.Limit(dy, static_cast<double>(rect.bottom) - a.y))
    return false;
  const POINT start = a;
  if (span.enter > 0.0) a = {Along(start.x, dx, span.enter), Along(start.y, dy, span.enter)};
  if (span.leave < 1.0) b = {Along(start.x, dx, span.leave), Along(start.y, dy, span.leave)};
  return true;
}

}  // namespace veltrane::graph
