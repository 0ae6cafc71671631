/*
 * Creates, names and sizes plain Xlib windows, recognises their close requests and draws single
 * lines of text in them with cairo. The functions keep no state between calls; the caller passes
 * the Display or cairo object each time and owns the windows it gets. Text work starts at
 * TextContext, which sets the font that LineHeight, TextWidth and DrawText then use, so measuring
 * and drawing share one font and size. None of them calls XFlush, so requests may wait in Xlib's
 * buffer until the caller flushes.
 */
#include "editor/HostWindowX11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include <cmath>

#include "platform/Utf8Cut.h"

namespace veltrane::host::x11 {

namespace {

// The size at which the sans font measures what the settings window's 8-point font measures.
constexpr double kFontPixels = 11.0;

// With False the server creates an atom it does not know yet, so the name need not have been used
// by another client before.
Atom AtomNamed(Display* display, const char* name) { return XInternAtom(display, name, False); }

void SetUtf8Property(Display* display, Window window, const char* property, const std::string& text) {
  // Format 8 counts single bytes, so the length is text.size() with no terminating zero.
  XChangeProperty(display, window, AtomNamed(display, property), AtomNamed(display, "UTF8_STRING"), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

}  // namespace

Window MakeWindow(Display* display, Window parent, int x, int y, int width, int height) {
  const int screen = DefaultScreen(display);
  // 0.94 * 255 = 239.7 rounds to 240, which makes the background pixel 0xF0F0F0. The packing
  // relies on a visual with eight bits per channel in the low 24 bits.
  const auto grey = static_cast<unsigned long>(std::lround(kFace * 255));
  return XCreateSimpleWindow(display, parent, x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                             grey << 16 | grey << 8 | grey);
}

void NameWindow(Display* display, Window window, const std::string& name) {
  // WM_NAME as a Latin-1 STRING where the name allows it (what xwininfo and xdotool match), else as
  // compound text; _NET_WM_NAME in UTF-8 for window managers and tests alike.
  char* list[] = {const_cast<char*>(name.c_str())};
  XTextProperty property;
  // The result is negative on failure, zero on success and positive when some characters could not
  // be converted, so a partly converted name is still set. Only a converted property holds memory
  // from Xlib to free; after a failure _NET_WM_NAME alone carries the name.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMName(display, window, &property);
    XFree(property.value);
  }
  SetUtf8Property(display, window, "_NET_WM_NAME", name);
}

void ClassifyWindow(Display* display, Window window, const char* kind) {
  XClassHint hint;
  hint.res_name = const_cast<char*>("veltrane-host");
  hint.res_class = const_cast<char*>(kind);
  XSetClassHint(display, window, &hint);
}

void FixTopLevel(Display* display, Window window, int width, int height) {
  XSizeHints* hints = XAllocSizeHints();
  // The flags tell the window manager which fields to read; equal minimum and maximum leave no
  // other size to choose.
  hints->flags = PMinSize | PMaxSize;
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  Atom deleteWindow = AtomNamed(display, "WM_DELETE_WINDOW");
  XSetWMProtocols(display, window, &deleteWindow, 1);
}

bool IsCloseRequest(Display* display, const XEvent& event) {
  // The type is tested first because xclient is valid only for a ClientMessage. The window is not
  // compared here, so a caller with several windows must check event.xclient.window itself.
  return event.type == ClientMessage && event.xclient.message_type == AtomNamed(display, "WM_PROTOCOLS") &&
         event.xclient.format == 32 &&
         static_cast<Atom>(event.xclient.data.l[0]) == AtomNamed(display, "WM_DELETE_WINDOW");
}

Surface WindowSurface(Display* display, Window window, int width, int height) {
  return Surface(cairo_xlib_surface_create(display, window, DefaultVisual(display, DefaultScreen(display)),
                                           width, height),
                 cairo_surface_destroy);
}

Context TextContext(cairo_surface_t* surface) {
  Surface scratch(nullptr, cairo_surface_destroy);
  if (surface == nullptr) {
    // One pixel is enough, as nothing is drawn on it and font metrics do not depend on the image's
    // size.
    scratch.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    surface = scratch.get();
  }
  Context cr(cairo_create(surface), cairo_destroy);  // holds the surface it draws on
  cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr.get(), kFontPixels);
  return cr;
}

int LineHeight(cairo_t* cr) {
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  return static_cast<int>(std::ceil(font.ascent + font.descent));
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The advance, unlike the width of the ink, counts leading and trailing spaces.
  return extents.x_advance;
}

void DrawText(cairo_t* cr, double x, double y, double width, const std::string& text) {
  std::string shown = text;
  // Each pass drops one more character from the original text and appends the dots anew: "Hello"
  // becomes "Hell...", then "Hel...". Moving end to a character's start keeps a multi-byte
  // character from being split. At end 0 the loop stops, and "..." is drawn even where it is wider
  // than width.
  for (std::size_t end = text.size(); TextWidth(cr, shown) > width && end > 0;) {
    end = Utf8CharacterStart(text, end - 1);
    shown = text.substr(0, end) + "...";
  }
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // cairo places text by its baseline, so the ascent is added to get from the top of the line to
  // it; rounding keeps the baseline on a whole pixel when y is whole.
  cairo_move_to(cr, x, y + std::round(font.ascent));
  cairo_show_text(cr, shown.c_str());
}

void DrawPanel(cairo_surface_t* surface, int margin, int width, const std::string& text) {
  const Context cr = TextContext(surface);
  cairo_set_source_rgb(cr.get(), kFace, kFace, kFace);
  cairo_paint(cr.get());
  DrawText(cr.get(), margin, margin, width - 2 * margin, text);
  cairo_surface_flush(surface);
}

}  // namespace veltrane::host::x11
