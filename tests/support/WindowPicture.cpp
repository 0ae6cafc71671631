/*
 * Copies a window's pixels from the X server into a cairo image, from which single colours can
 * then be read.
 */
#include "WindowPicture.h"

#include <X11/Xlib.h>
// Xlib first of the X headers: the others build on its types.
#include <X11/Xutil.h>

#include <cstddef>

namespace veltrane::test {

Picture WindowPicture(Display* display, unsigned long window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  Picture picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height),
                  cairo_surface_destroy);
  // Cairo wants a flush before its pixels are written directly and a dirty mark after.
  cairo_surface_flush(picture.get());
  unsigned char* data = cairo_image_surface_get_data(picture.get());
  const int stride = cairo_image_surface_get_stride(picture.get());
  for (int y = 0; y < attributes.height; ++y) {
    // The stride counts bytes and may exceed four per pixel, so each row is found through it.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < attributes.width; ++x)
      row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  }
  cairo_surface_mark_dirty(picture.get());
  XDestroyImage(image);
  return picture;
}

// The point is not checked and must lie inside the picture. With a stride of 40, {3, 2} reads the
// four bytes from 92.
std::uint32_t PixelOf(cairo_surface_t* picture, POINT at) {
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(at.y) * stride)[at.x] &
         0xFFFFFF;
}

}  // namespace veltrane::test
