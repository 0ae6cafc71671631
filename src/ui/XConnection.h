#pragma once

#include <xcb/xcb.h>

// A connection of the module's own to the display that DISPLAY names, through XCB rather than Xlib:
// Xlib's error handlers are the process's, which are the host's, and by default end the process on a
// broken connection. XCB calls no handler: a protocol error (a request on a window the host has just
// destroyed) comes back as an event that nobody reads, or as a failed reply, and a connection the
// server closed (a killed client, a server that ends) is only marked broken. Used by one thread at a
// time.
class XConnection {
 public:
  // Throws std::runtime_error when there is no display.
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_connection_t* get() const noexcept { return connection_; }
  const xcb_screen_t& screen() const noexcept { return *screen_; }
  // Nothing more goes through it.
  bool broken() const noexcept { return xcb_connection_has_error(connection_) != 0; }

 private:
  xcb_connection_t* connection_;
  const xcb_screen_t* screen_ = nullptr;
};
