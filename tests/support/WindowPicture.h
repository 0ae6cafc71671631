#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "framework/WinTypes.h"

struct _XDisplay;  // Xlib's, whose macros stay out of the tests

namespace veltrane::test {

using Picture = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A window as it is shown, with what its children show, read back from the server.
Picture WindowPicture(_XDisplay* display, unsigned long window);
// One pixel's colour, 0xRRGGBB.
std::uint32_t PixelOf(cairo_surface_t* picture, POINT at);

}  // namespace veltrane::test
