/*
 * Draws the plot and its scale box into cairo surfaces in memory, copies them to an X11 child
 * window and turns that window's events into edits of the map. Idle drives it: it drains the
 * events through Handle, which hands mouse input to PlotMouse and the outcomes to Apply. These
 * steps mostly just set dirty_, edited_ and notices_, so a batch of events costs one paint, one
 * copy to the server and one CurveEdited call at the end. A scale switch reaches the listener
 * sooner, from inside the event loop.
 */
#include "ui/PlotViewX11.h"

#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ui/BlockedSigpipe.h"

namespace {

// The "Log scale" box where the dialog has it, below the plot window.
constexpr RECT kLogBox = {12, PlotViewX11::kPlotHeight + 6, 25, PlotViewX11::kPlotHeight + 19};
// Contains the whole of kLogBox, so one hit test takes clicks on the box and on its text alike.
constexpr RECT kLogLabel = {12, PlotViewX11::kPlotHeight + 4, 90, PlotViewX11::kPlotHeight + 21};
constexpr int kStatusTop = PlotViewX11::kHeight + 2;

// The right and bottom edges are outside: in kLogLabel, x = 89 is a hit and x = 90 is not.
bool Inside(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

void Fill(cairo_t* cr, double x, double y, double width, double height, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

// Waits for the server's answer, so every request sent earlier has been carried out by then. After
// the free, reply is just compared with null, not followed.
bool IsWindow(xcb_connection_t* c, xcb_window_t window) {
  xcb_generic_error_t* error = nullptr;
  auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error);
  std::free(error);
  std::free(reply);
  return reply != nullptr;
}

// The window's pixels go up as cairo keeps them, 0xRRGGBB in 32 bits of the machine's byte order: a
// screen of 24-bit true colour in that layout.
bool TakesThePixels(xcb_connection_t* c, const xcb_screen_t& screen) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const bool native =
      setup->image_byte_order ==
      (std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST);
  // Depth 24 alone does not settle the storage, since a server may pack such pixels into three
  // bytes. Present sends cairo's rows unchanged, which needs four bytes a pixel: 373 * 4 = 1492
  // bytes a row.
  bool format = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
    if (f.data->depth == 24) format = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  // The depth belongs to the list a visual stands in, not to the visual, hence the two nested
  // loops.
  bool visual = false;
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen.root_visual)
        visual = d.data->depth == 24 && v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                 v.data->blue_mask == 0xFF;
  return native && format && visual;
}

// The key code that gives keysym without a modifier; 0 when none does.
std::uint8_t KeyCodeOf(xcb_connection_t* c, std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  // X key codes run from 8 at the lowest to 255, so count is at most 248 and fits the request's
  // byte.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto* reply = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
  if (reply == nullptr) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
  // The reply is one flat table with keysyms_per_keycode entries a key, the unmodified one first.
  // With codes from 8 and 7 entries each, k = 57 reads entry 399 and stands for key code 65.
  std::uint8_t found = 0;
  for (int k = 0; k < count && found == 0; ++k)
    if (keysyms[k * reply->keysyms_per_keycode] == keysym)
      found = static_cast<std::uint8_t>(setup->min_keycode + k);
  std::free(reply);
  return found;
}

}  // namespace

PlotViewX11::PlotViewX11(unsigned long parent, CGraphDataMgr& map, Listener& listener, StatusLine statusLine)
    : map_(map),
      listener_(listener),
      mouse_(map),
      height_(statusLine == StatusLine::With ? kHeightWithStatus : kHeight) {
  // Writing to a socket whose other end has closed raises SIGPIPE, which by default ends the whole
  // process, the host included.
  const BlockedSigpipe quiet;
  xcb_connection_t* c = connection_.get();
  const xcb_screen_t& screen = connection_.screen();
  if (!IsWindow(c, static_cast<xcb_window_t>(parent))) throw std::runtime_error("the parent is not a window");
  if (!TakesThePixels(c, screen)) throw std::runtime_error("the screen is not 24-bit true colour");
  // A throw below leaves no window behind: the destructor's body does not run, but connection_ is
  // destroyed, and the server frees a client's resources when its connection closes.
  window_ = xcb_generate_id(c);
  // XCB reads the values in ascending order of their mask bits, so the back pixel comes before the
  // event mask. XCB_EVENT_MASK_STRUCTURE_NOTIFY brings the destroy event that closed() depends on.
  const std::uint32_t values[] = {screen.white_pixel,
                                  XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                      XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                      XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, parent, 0, 0, kWidth, height_, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  // The parent may have gone since it was looked at, and the window with it.
  if (!IsWindow(c, window_)) throw std::runtime_error("the parent is not a window");
  gc_ = xcb_generate_id(c);
  xcb_create_gc(c, gc_, window_, 0, nullptr);
  spaceKey_ = KeyCodeOf(c, XK_space);
  screen_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height_));
  image_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlotWidth, kPlotHeight));
  imageContext_.reset(cairo_create(image_.get()));
}

PlotViewX11::~PlotViewX11() {
  imageContext_.reset();
  image_.reset();
  screen_.reset();
  const BlockedSigpipe quiet;
  // A destroyed window's id must not be named again, and a broken connection takes no requests.
  // The graphics context then goes with the connection.
  if (!closed()) {
    xcb_free_gc(connection_.get(), gc_);
    xcb_destroy_window(connection_.get(), window_);
    xcb_flush(connection_.get());
  }
}

void PlotViewX11::Show() {
  const BlockedSigpipe quiet;
  xcb_map_window(connection_.get(), window_);
  // Requests wait in XCB's buffer until a flush, so without this the window could stay hidden.
  xcb_flush(connection_.get());
}

// Sets just the check mark's state from db; the map has to be in that scale beforehand. Nothing
// goes to the server here: the next Idle presents the image.
void PlotViewX11::Reload(bool db) {
  db_ = db;
  DrawFrame();
  cairo_t* cr = imageContext_.get();
  painter_.Layout(map_, cr, RECT{2, 2, kPlotWidth - 2, kPlotHeight - 2});
  painter_.Paint(map_, cr);
  // Idle repeats Paint but neither this nor the frame, so both have to last in image_ until the
  // next Reload.
  painter_.DrawLabels(map_, cr);
  dirty_ = true;
}

void PlotViewX11::SetStatus(const std::string& text) {
  status_ = text;
  dirty_ = true;
}

void PlotViewX11::Idle() {
  const BlockedSigpipe quiet;
  while (!closed()) {
    // An event that EventWaiting took off the queue is older than those still in it, so it goes
    // first. The move leaves waiting_ null, and the next turn polls again.
    Event event =
        waiting_ != nullptr ? std::move(waiting_) : Event(xcb_poll_for_event(connection_.get()), std::free);
    if (event == nullptr) break;
    Handle(*event);
  }
  // closed() is asked again because the loop may just have handled the window's destruction.
  if (dirty_ && !closed()) {
    painter_.Paint(map_, imageContext_.get());
    Present();
    dirty_ = false;
  }
  // Not tied to closed(): edits made before the window went are still reported.
  if (edited_) {
    // Both are reset before the call, so whatever is set during it counts for the next Idle
    // instead of being wiped.
    const int notices = notices_;
    edited_ = false;
    notices_ = 0;
    listener_.CurveEdited(notices);
  }
}

bool PlotViewX11::EventWaiting() {
  // Looks at what XCB has already read, without touching the socket. The call removes the event
  // from the queue, so it is kept in waiting_; a second call before Idle takes no further one.
  if (waiting_ == nullptr) waiting_.reset(xcb_poll_for_queued_event(connection_.get()));
  return waiting_ != nullptr;
}

// The mask drops the top bit, which marks events sent by another client: 0x84 is handled as 4, a
// button press.
void PlotViewX11::Handle(const xcb_generic_event_t& event) {
  // A protocol error (type 0) is dropped: a request on a window that was just destroyed.
  switch (event.response_type & 0x7F) {
    case XCB_EXPOSE:
      // count tells how many expose events follow; as the whole window is redrawn, the last one is
      // enough.
      if (reinterpret_cast<const xcb_expose_event_t&>(event).count == 0) dirty_ = true;
      break;
    case XCB_DESTROY_NOTIFY:
      if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_) destroyed_ = true;
      break;
    case XCB_BUTTON_PRESS: {
      const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
      // Event positions count from the window's top left corner, where the plot lies too, so they
      // serve as plot positions unshifted.
      const POINT at = {button.event_x, button.event_y};
      // A drag in progress takes presses anywhere, even over the label. A left press at (20, 270)
      // switches the scale when idle, but goes to LeftDown during a drag.
      if (button.detail == 1 && !mouse_.dragging() && Inside(kLogLabel, at.x, at.y)) {
        SwitchScale();
      } else if (button.detail == 1 && (mouse_.dragging() || at.y < kPlotHeight)) {
        Apply(mouse_.LeftDown(at, (button.state & XCB_MOD_MASK_CONTROL) != 0));
      } else if (button.detail == 3 && (mouse_.dragging() || at.y < kPlotHeight)) {
        Apply(mouse_.RightDown(at));
      }
      break;
    }
    case XCB_BUTTON_RELEASE: {
      // The plot window's: with the mouse held by a drag, or over it.
      const auto& button = reinterpret_cast<const xcb_button_release_event_t&>(event);
      if (button.detail == 1 && (mouse_.dragging() || button.event_y < kPlotHeight))
        Apply(mouse_.LeftUp({button.event_x, button.event_y}));
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      Apply(mouse_.Move({motion.event_x, motion.event_y}));
      dirty_ = true;  // the read-out
      break;
    }
    case XCB_KEY_PRESS:
      if (spaceKey_ != 0 && reinterpret_cast<const xcb_key_press_event_t&>(event).detail == spaceKey_)
        SwitchScale();
      break;
    default:
      break;
  }
}

// An outcome with redrawPlot alone reports an edit without adding a notice, while notify adds one;
// two such outcomes in a batch end in CurveEdited(2). When the map has not changed nothing is
// reported, though redrawPlot still repaints.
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
  // Called at once, so that later events of the batch and the next paint meet the scale the
  // listener has applied.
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
  // The order decides the shared corners: black is filled last, so the top right and bottom left
  // pixels end up black, not navy.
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
  // screen_ is kept between calls, so this also wipes the previous check mark and status text.
  Fill(cr.get(), 0, kPlotHeight, kWidth, height_ - kPlotHeight, 0.94, 0.94, 0.94);
  const RECT& box = kLogBox;
  Fill(cr.get(), box.left, box.top, box.right - box.left, box.bottom - box.top, 0.5, 0.5, 0.5);
  // One pixel in on each side: an 11 by 11 white field leaves a grey border in the 13 by 13 box.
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
  if (height_ == kHeightWithStatus)
    painter_.Text(cr.get(), 4, kStatusTop, std::wstring(status_.begin(), status_.end()));
  // Cairo requires a flush before its pixels are read directly.
  cairo_surface_flush(screen_.get());
  // In bands of rows, each within the largest request the server takes.
  xcb_connection_t* c = connection_.get();
  const int stride = cairo_image_surface_get_stride(screen_.get());
  const unsigned char* pixels = cairo_image_surface_get_data(screen_.get());
  // The server gives its limit in units of four bytes; the 64 bytes taken off leave room for the
  // request's header.
  const auto largest = static_cast<int>(xcb_get_maximum_request_length(c)) * 4 - 64;
  // With a limit of 65535 units, 262076 / 1492 gives bands of 175 rows, so a height of 289 goes up
  // as 175 and 114. The lower bound of 1 keeps the loop advancing.
  const int band = std::max(1, largest / stride);
  for (int top = 0; top < height_; top += band) {
    const int rows = std::min(band, height_ - top);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, kWidth, rows, 0, top, 0, 24,
                  static_cast<std::uint32_t>(rows * stride),
                  pixels + static_cast<std::ptrdiff_t>(top) * stride);
  }
  xcb_flush(c);
}
