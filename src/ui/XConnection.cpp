/*
 * Opens the connection and picks the screen that the display name asks for.
 */
#include "ui/XConnection.h"

#include <stdexcept>

XConnection::XConnection() {
  int number = 0;
  connection_ = xcb_connect(nullptr, &number);
  // xcb_connect returns an object even on failure, and that object must be disconnected too.
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    throw std::runtime_error("no X display");
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // For a display ":0.1" number is 1, which takes one step.
  for (; screens.rem > 0 && number > 0; --number) xcb_screen_next(&screens);
  screen_ = screens.data;
}

XConnection::~XConnection() { xcb_disconnect(connection_); }
