#include "ui/XConnection.h"

#include <X11/Xlib.h>
// Xlib first of the X headers: the others build on its types.
#include <X11/Xlibint.h>
// Xlibint.h's, which would stand for the standard library's.
#undef min
#undef max

#include <poll.h>

#include <stdexcept>

namespace {

// Per connection, ahead of the process's handler: False drops the error there.
Bool DropError(Display* /*display*/, XErrorEvent* /*error*/, xError* /*wire*/) { return False; }

}  // namespace

XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("no X display");
  for (int code = 1; code < 256; ++code) XESetWireToError(display_, code, DropError);
  // libX11 1.8 calls this instead of exit(); Xlib then refuses every further request on the display.
  XSetIOErrorExitHandler(
      display_, [](Display*, void* self) { static_cast<XConnection*>(self)->broken_ = true; }, this);
}

// Closing after a break sends nothing: Xlib checks the flag first.
XConnection::~XConnection() { XCloseDisplay(display_); }

void XConnection::CheckClosed() noexcept {
  if (broken_) return;
  pollfd socket = {ConnectionNumber(display_), POLLRDHUP, 0};
  if (poll(&socket, 1, 0) > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
    display_->flags = display_->flags | XlibDisplayIOError;  // what Xlib sets as it meets the break itself
    broken_ = true;
  }
}
