#pragma once

#include "framework/WinTypes.h"

struct _XDisplay;  // Xlib's, whose macros stay out of the tests

namespace veltrane::test {

// Real X input at a pixel of the screen, through XTest on the test's own connection; each waits until
// the server has taken it.
void FakeMove(_XDisplay* display, POINT at);
// With control, Ctrl is held while the button goes down.
void FakePress(_XDisplay* display, unsigned button, POINT at, bool control = false);
void FakeRelease(_XDisplay* display, unsigned button, POINT at);
void FakeClick(_XDisplay* display, unsigned button, POINT at);

}  // namespace veltrane::test
