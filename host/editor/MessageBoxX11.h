#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/HostWindowX11.h"

namespace veltrane::host {

// A small window of the host's asking one question, as a message box does: a line of text and a row
// of buttons (each a child window named with its label), over its owner and titled veltrane-host. The
// owner's event loop passes it every event; it answers with the index of the button chosen. Return
// chooses the first button, Escape or closing the box the cancelling one, a button's first letter that
// button. While it asks, its owner takes no pointer input, as a disabled owner takes none: an input-only
// child of the owner above all the others covers it and takes the pointer's events (a click there
// raises the box), so that no window inside the owner sees them, even one that another client serves
// (the module's settings window).
class MessageBoxX11 {
 public:
  MessageBoxX11(Display* display, Window owner, const std::string& text, std::vector<std::string> buttons,
                int cancel);
  ~MessageBoxX11();
  MessageBoxX11(const MessageBoxX11&) = delete;
  MessageBoxX11& operator=(const MessageBoxX11&) = delete;

  // The answer once the event gave one; events of other windows are left alone.
  std::optional<int> Handle(const XEvent& event);

 private:
  struct Button {
    std::string label;
    Window window = 0;
    x11::Surface surface{nullptr, cairo_surface_destroy};
  };

  void Draw();
  void DrawButton(const Button& button, bool pressed);
  std::optional<int> KeyPressed(XKeyEvent key);

  Display* display_;
  Window shield_ = 0;  // over the owner
  Window window_ = 0;
  std::string text_;
  std::vector<Button> buttons_;
  int cancel_;
  int width_ = 0;
  int height_ = 0;
  int pressed_ = -1;
  x11::Surface surface_{nullptr, cairo_surface_destroy};
};

}  // namespace veltrane::host
