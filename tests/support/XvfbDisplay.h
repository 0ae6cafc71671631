#pragma once

#include <sys/types.h>

namespace veltrane::test {

// An Xvfb server of the test program's own, on a display number it picks itself (-displayfd), so
// programs running at once never share one; DISPLAY names it while this lives.
class XvfbDisplay {
 public:
  XvfbDisplay();  // throws std::runtime_error when Xvfb does not start
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace veltrane::test
