#pragma once

#include "framework/WinTypes.h"

namespace veltrane::graph {

// Cuts the segment from a to b down to its part inside the rectangle, edges included; an end that
// lies inside stays exactly where it is, one cut off moves to the nearest pixel of the edge. False
// when nothing of it is inside.
bool ClipSegment(POINT& a, POINT& b, const RECT& rect) noexcept;

}  // namespace veltrane::graph
