#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <memory>
#include <string>

namespace veltrane::host {

// What the host's own X11 windows (the editor's frame, its status line, its question boxes) share:
// their names, their fixed size, their asking to be closed, and their text, drawn with cairo in the
// font and size the settings window's labels use.
namespace x11 {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// The grey of a dialog's face.
constexpr double kFace = 0.94;

// A child (or, with the root as parent, top-level) window of the given size, its face grey.
Window MakeWindow(Display* display, Window parent, int x, int y, int width, int height);
// The window's name in UTF-8 (WM_NAME and _NET_WM_NAME): a top-level window's title, a control's text.
void NameWindow(Display* display, Window window, const std::string& name);
// WM_CLASS: "veltrane-host" and the kind of window it is.
void ClassifyWindow(Display* display, Window window, const char* kind);
// The window manager may neither shrink nor grow it, and asks the program (WM_DELETE_WINDOW) to close it.
void FixTopLevel(Display* display, Window window, int width, int height);
// A WM_DELETE_WINDOW request from the window manager (or anyone) for the window.
bool IsCloseRequest(Display* display, const XEvent& event);

// A cairo surface drawing into the window.
Surface WindowSurface(Display* display, Window window, int width, int height);
// A context in the host's font (on the surface, or on a scratch image for measuring when null).
Context TextContext(cairo_surface_t* surface);
// The height of a line of text and the width of one.
int LineHeight(cairo_t* cr);
double TextWidth(cairo_t* cr, const std::string& text);
// Text with its top at y; cut to fit width with "..." at its end, as a static control does.
void DrawText(cairo_t* cr, double x, double y, double width, const std::string& text);
// The whole surface in the dialog's face with one line of text margin pixels in from its top left,
// cut to fit within width less the margins.
void DrawPanel(cairo_surface_t* surface, int margin, int width, const std::string& text);

}  // namespace x11

}  // namespace veltrane::host
