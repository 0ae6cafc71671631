#include "ui/PlotViewX11.h"

#include <X11/Xlib.h>
// Xlib first of the X headers: the others build on its types.
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <bit>
#include <stdexcept>
#include <string>

namespace {

// The "Log scale" box where the dialog has it, below the plot window.
constexpr RECT kLogBox = {12, PlotViewX11::kPlotHeight + 6, 25, PlotViewX11::kPlotHeight + 19};
constexpr RECT kLogLabel = {12, PlotViewX11::kPlotHeight + 4, 90, PlotViewX11::kPlotHeight + 21};
constexpr int kStatusTop = PlotViewX11::kPlotHeight + 26;

bool Inside(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

void Fill(cairo_t* cr, double x, double y, double width, double height, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

}  // namespace

PlotViewX11::PlotViewX11(unsigned long parent, CGraphDataMgr& map, Listener& listener)
    : map_(map), listener_(listener), mouse_(map) {
  Display* display = connection_.display();
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, parent, &attributes) == 0)
    throw std::runtime_error("the parent is not a window");
  const int screen = DefaultScreen(display);
  window_ = XCreateSimpleWindow(display, parent, 0, 0, kWidth, kHeight, 0, BlackPixel(display, screen),
                                WhitePixel(display, screen));
  XSelectInput(display, window_,
               ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   StructureNotifyMask);
  // The parent may have gone since it was looked at, and the window with it.
  if (XGetWindowAttributes(display, window_, &attributes) == 0)
    throw std::runtime_error("the parent is not a window");
  // The window's pixels go up as an image of cairo's own format: 0xRRGGBB in 32 bits.
  const Visual* visual = DefaultVisual(display, screen);
  if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    throw std::runtime_error("the screen is not 24-bit true colour");
  screen_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
  image_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlotWidth, kPlotHeight));
  imageContext_.reset(cairo_create(image_.get()));
}

PlotViewX11::~PlotViewX11() {
  imageContext_.reset();
  image_.reset();
  screen_.reset();
  if (!closed()) XDestroyWindow(connection_.display(), window_);
}

void PlotViewX11::Show() {
  XMapWindow(connection_.display(), window_);
  XFlush(connection_.display());
}

void PlotViewX11::Reload(bool db) {
  db_ = db;
  DrawFrame();
  cairo_t* cr = imageContext_.get();
  painter_.Layout(map_, cr, RECT{2, 2, kPlotWidth - 2, kPlotHeight - 2});
  painter_.Paint(map_, cr);
  painter_.DrawLabels(map_, cr);
  dirty_ = true;
}

void PlotViewX11::SetStatus(const std::string& text) {
  status_ = text;
  dirty_ = true;
}

void PlotViewX11::Idle() {
  connection_.CheckClosed();
  Display* display = connection_.display();
  while (!closed() && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    Handle(event);
  }
  if (dirty_ && !closed()) {
    painter_.Paint(map_, imageContext_.get());
    Present();
    dirty_ = false;
  }
  if (edited_) {
    const int notices = notices_;
    edited_ = false;
    notices_ = 0;
    listener_.CurveEdited(notices);
  }
}

void PlotViewX11::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) dirty_ = true;
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_) destroyed_ = true;
      break;
    case ButtonPress: {
      const XButtonEvent& button = event.xbutton;
      const POINT at = {button.x, button.y};
      if (button.button == Button1 && !mouse_.dragging() && Inside(kLogLabel, at.x, at.y)) {
        SwitchScale();
      } else if (button.button == Button1 && (mouse_.dragging() || at.y < kPlotHeight)) {
        Apply(mouse_.LeftDown(at, (button.state & ControlMask) != 0));
      } else if (button.button == Button3 && (mouse_.dragging() || at.y < kPlotHeight)) {
        Apply(mouse_.RightDown(at));
      }
      break;
    }
    case ButtonRelease:
      // The plot window's: with the mouse held by a drag, or over it.
      if (event.xbutton.button == Button1 && (mouse_.dragging() || event.xbutton.y < kPlotHeight))
        Apply(mouse_.LeftUp({event.xbutton.x, event.xbutton.y}));
      break;
    case MotionNotify:
      Apply(mouse_.Move({event.xmotion.x, event.xmotion.y}));
      dirty_ = true;  // the read-out
      break;
    case KeyPress: {
      XKeyEvent key = event.xkey;
      if (XLookupKeysym(&key, 0) == XK_space) SwitchScale();
      break;
    }
    default:
      break;
  }
}

void PlotViewX11::Apply(PlotMouse::Outcome outcome) {
  // Decided before the next paint clears the map's flag, as the Windows window's notice is.
  const bool changed = map_.curveChanged();
  if (outcome.redrawPlot && changed) edited_ = true;
  if (outcome.notify && changed) {
    edited_ = true;
    ++notices_;
  }
  if (outcome.redrawPlot) dirty_ = true;
}

void PlotViewX11::SwitchScale() {
  db_ = !db_;
  listener_.ScaleSwitched(db_);
  dirty_ = true;
  edited_ = true;
  ++notices_;  // every switch, as the box's click posts one
}

// What the Windows window puts into its image when it is made: white, framed in navy above and to the
// left and in black below and to the right.
void PlotViewX11::DrawFrame() {
  cairo_t* cr = imageContext_.get();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  Fill(cr, 0, 0, kPlotWidth, kPlotHeight, 1, 1, 1);
  Fill(cr, 0, 0, kPlotWidth, 1, 0, 0, 0.5);
  Fill(cr, 0, 0, 1, kPlotHeight, 0, 0, 0.5);
  Fill(cr, 0, kPlotHeight - 1, kPlotWidth, 1, 0, 0, 0);
  Fill(cr, kPlotWidth - 1, 0, 1, kPlotHeight, 0, 0, 0);
}

void PlotViewX11::Present() {
  cairo_surface_flush(image_.get());
  const Context cr(cairo_create(screen_.get()), cairo_destroy);
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  cairo_set_source_surface(cr.get(), image_.get(), 0, 0);
  cairo_rectangle(cr.get(), 0, 0, kPlotWidth, kPlotHeight);
  cairo_fill(cr.get());
  Fill(cr.get(), 0, kPlotHeight, kWidth, kHeight - kPlotHeight, 0.94, 0.94, 0.94);
  const RECT& box = kLogBox;
  Fill(cr.get(), box.left, box.top, box.right - box.left, box.bottom - box.top, 0.5, 0.5, 0.5);
  Fill(cr.get(), box.left + 1, box.top + 1, box.right - box.left - 2, box.bottom - box.top - 2, 1, 1, 1);
  if (db_) {
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_set_line_width(cr.get(), 2.0);
    cairo_move_to(cr.get(), box.left + 3, box.top + 6);
    cairo_line_to(cr.get(), box.left + 5.5, box.top + 9.5);
    cairo_line_to(cr.get(), box.right - 3, box.top + 3);
    cairo_stroke(cr.get());
  }
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);
  painter_.Text(cr.get(), box.right + 4, box.top, L"Log scale");
  painter_.Text(cr.get(), 4, kStatusTop, std::wstring(status_.begin(), status_.end()));
  cairo_surface_flush(screen_.get());
  Display* display = connection_.display();
  XImage shown = {};
  shown.width = kWidth;
  shown.height = kHeight;
  shown.format = ZPixmap;
  shown.data = reinterpret_cast<char*>(cairo_image_surface_get_data(screen_.get()));
  shown.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  shown.bitmap_unit = 32;
  shown.bitmap_bit_order = shown.byte_order;
  shown.bitmap_pad = 32;
  shown.depth = 24;
  shown.bytes_per_line = cairo_image_surface_get_stride(screen_.get());
  shown.bits_per_pixel = 32;
  shown.red_mask = 0xFF0000;
  shown.green_mask = 0xFF00;
  shown.blue_mask = 0xFF;
  XInitImage(&shown);
  XPutImage(display, window_, DefaultGC(display, DefaultScreen(display)), &shown, 0, 0, 0, 0, kWidth,
            kHeight);
  XFlush(display);
}
