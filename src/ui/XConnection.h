#pragma once

// Xlib's, declared here so that its macros (Bool, Status, ...) stay out of whoever includes this.
struct _XDisplay;

// A connection of the module's own to the display that DISPLAY names. Xlib's error handlers are the
// process's, which are the host's, and by default end the process: so a protocol error on this
// connection (a request on a window the host has just destroyed) goes to no handler, and a request
// that can fail says so by its result (XGetWindowAttributes). A connection the server closed is marked
// broken, and Xlib sends and reads nothing more on it: found by CheckClosed before Xlib meets it, the
// process's I/O error handler is not called; met by Xlib inside a request, Xlib calls that handler,
// and this connection's exit handler, not exit(), follows when it returns. Used by one thread at a time.
class XConnection {
 public:
  // Throws std::runtime_error when there is no display.
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  _XDisplay* display() const noexcept { return display_; }
  // The connection broke (the server closed it): nothing more goes through it.
  bool broken() const noexcept { return broken_; }
  // Marks the connection broken when the server has closed it, before any request of Xlib's finds out.
  void CheckClosed() noexcept;

 private:
  _XDisplay* display_;
  bool broken_ = false;
};
