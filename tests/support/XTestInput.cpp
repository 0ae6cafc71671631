/*
 * Sends pointer and key events through XTest. The server puts button events where the pointer is,
 * so the move comes first.
 */
#include "XTestInput.h"

#include <X11/Xlib.h>
// Xlib first of the X headers: the others build on its types.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace veltrane::test {

void FakeMove(Display* display, POINT at) {
  XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, 0);
  XSync(display, False);
}

// Ctrl goes up again right after the button goes down, so a later drag or release comes without
// it.
void FakePress(Display* display, unsigned button, POINT at, bool control) {
  const KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
  if (control) XTestFakeKeyEvent(display, ctrl, True, 0);
  XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, 0);
  XTestFakeButtonEvent(display, button, True, 0);
  if (control) XTestFakeKeyEvent(display, ctrl, False, 0);
  // Waits until the server has processed the input; the receiving client may not have handled it
  // yet.
  XSync(display, False);
}

void FakeRelease(Display* display, unsigned button, POINT at) {
  XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, 0);
  XTestFakeButtonEvent(display, button, False, 0);
  XSync(display, False);
}

void FakeClick(Display* display, unsigned button, POINT at) {
  XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, 0);
  XTestFakeButtonEvent(display, button, True, 0);
  XTestFakeButtonEvent(display, button, False, 0);
  XSync(display, False);
}

}  // namespace veltrane::test
