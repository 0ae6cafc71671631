#pragma once

#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "graph/CGraphDataMgr.h"
#include "ui/CairoPainter.h"
#include "ui/PlotMouse.h"
#include "ui/XConnection.h"

// The plot window, its "Log scale" box and, where its owner wants one, a status line below them as an
// X11 window drawn with cairo: the plot as the settings window shows it, from an image that keeps its
// pixels (as the Windows window's memory context), the mouse through the same rules (PlotMouse), the
// space bar or a click on the box switching the scale. It talks to the X server on a connection of its
// own (XConnection) and handles what came in when its owner calls Idle. Used by one thread at a time.
class PlotViewX11 {
 public:
  // The plot window's client size, as the settings dialog makes it; the view's, the plot and its box
  // as the dialog holds them; and the view's with a status line below the box.
  static constexpr int kPlotWidth = 373;
  static constexpr int kPlotHeight = 265;
  static constexpr int kWidth = kPlotWidth;
  static constexpr int kHeight = kPlotHeight + 24;
  static constexpr int kHeightWithStatus = kHeight + 20;

  enum class StatusLine : bool { Without, With };

  class Listener {
   public:
    // The curve was edited since the last Idle (a drag goes on, or edits ended); notices: how many of
    // the edits the settings window tells its host of, as the Windows window posts its notices.
    virtual void CurveEdited(int notices) = 0;
    // The box was switched; the map is in the new scale already.
    virtual void ScaleSwitched(bool db) = 0;

   protected:
    ~Listener() = default;
  };

  // A child of parent, not yet shown, on the display DISPLAY names; throws std::runtime_error when
  // there is none or parent is not a window there.
  PlotViewX11(unsigned long parent, CGraphDataMgr& map, Listener& listener, StatusLine statusLine);
  ~PlotViewX11();
  PlotViewX11(const PlotViewX11&) = delete;
  PlotViewX11& operator=(const PlotViewX11&) = delete;

  unsigned long window() const noexcept { return window_; }
  XConnection& connection() noexcept { return connection_; }
  // The window was destroyed (by whoever destroyed it or its parent), or the connection broke.
  bool closed() const noexcept { return destroyed_ || connection_.broken(); }

  void Show();
  // Handles the events that came in and draws what changed; nothing once closed.
  void Idle();
  // Whether an event has come in that the connection has read already (so that a poll of its socket
  // would not see it): the next Idle handles it.
  bool EventWaiting();
  // The map holds another preset (its scale included): lays out and draws it all again.
  void Reload(bool db);
  // The status line's text; a view without the line draws none.
  void SetStatus(const std::string& text);

 private:
  using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
  using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
  using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

  void Handle(const xcb_generic_event_t& event);
  void Apply(PlotMouse::Outcome outcome);
  void SwitchScale();
  void DrawFrame();
  void Present();

  CGraphDataMgr& map_;
  Listener& listener_;
  PlotMouse mouse_;
  CairoPainter painter_;
  XConnection connection_;
  const int height_;
  unsigned long window_ = 0;
  std::uint32_t gc_ = 0;
  std::uint8_t spaceKey_ = 0;  // the key code of the space bar
  Event waiting_{nullptr, std::free};
  Surface image_{nullptr, cairo_surface_destroy};  // the plot window's pixels
  Context imageContext_{nullptr, cairo_destroy};
  Surface screen_{nullptr, cairo_surface_destroy};  // the whole window's, put to the server as they are
  bool db_ = false;
  bool dirty_ = true;
  bool edited_ = false;
  int notices_ = 0;
  bool destroyed_ = false;
  std::string status_;
};
