#pragma once

#include <lv2/ui/ui.h>
#include <suil/suil.h>

#include <array>
#include <cstdint>

#include "LilvHost.h"
#include "WindowPicture.h"
#include "framework/WinTypes.h"

struct _XDisplay;  // Xlib's, whose macros stay out of the tests

namespace veltrane::test {

// The plug-in's UI hosted through suil in an X11 window of the test's own at the top-left corner of
// the screen (DISPLAY, an Xvfb without a window manager), wired to a TestInstance as a host wires
// them: what the UI writes is sent with the plug-in's next run, what the plug-in says on notify goes to
// the UI, and so does Shift. Mouse input goes in as real X events (XTest).
class UiHost {
 public:
  UiHost(LilvHost& host, TestInstance& plugin);
  ~UiHost();  // closes the UI
  UiHost(const UiHost&) = delete;
  UiHost& operator=(const UiHost&) = delete;

  // The UI is idled and the plug-in runs (an empty block) and works, until neither has more to say.
  void Settle();
  // Input at a pixel of the UI's window; each is followed by Settle.
  void MoveTo(POINT at);
  void Click(unsigned button, POINT at);
  void Press(unsigned button, POINT at, bool control = false);
  void Release(unsigned button, POINT at);
  // The UI's window as it is shown.
  Picture Screenshot() const { return WindowPicture(display_, parent_); }

 private:
  static void Write(SuilController controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                    const void* buffer);
  static std::uint32_t Index(SuilController controller, const char* symbol);
  void Idle();

  LilvHost& host_;
  TestInstance& plugin_;
  _XDisplay* display_;
  unsigned long parent_ = 0;
  SuilHost* suil_ = nullptr;
  SuilInstance* ui_ = nullptr;
  int writes_ = 0;
  LV2_Feature parentFeature_{LV2_UI__parent, nullptr};
  LV2_Feature mapFeature_;
  LV2_Feature unmapFeature_;
  LV2_Feature idleFeature_{LV2_UI__idleInterface, nullptr};
  std::array<const LV2_Feature*, 5> features_{};
};

}  // namespace veltrane::test
