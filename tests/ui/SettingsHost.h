#pragma once

#include <string>
#include <utility>

#include "WindowPicture.h"
#include "framework/WinTypes.h"
#include "module/VeltraneModule.h"

struct _XDisplay;  // Xlib's, whose macros stay out of the tests

namespace veltrane::test {

// A Linux host of the module's settings window: the real module loaded through its exports (kept
// loaded, as its FFT plans live as long as it does), an instance of it loaded from a preset's text,
// and as the parent a top-level window of the host's own connection at the top-left corner of the
// screen (DISPLAY, an Xvfb without a window manager). Input goes in as real X events (XTest); the
// change notices come back to the parent on the host's connection.
class SettingsHost {
 public:
  explicit SettingsHost(const std::string& presetText);
  ~SettingsHost();  // frees the instance (unless taken), and destroys the parent after it
  SettingsHost(const SettingsHost&) = delete;
  SettingsHost& operator=(const SettingsHost&) = delete;

  static host::VeltraneModule& Module();
  CEffectInstance* instance() const { return instance_; }
  unsigned long parent() const { return parent_; }

  // CreateSettingsWindow on the parent, and the window shown; its result.
  unsigned long Open();
  // XDestroyWindow of the settings window, or of the parent (and with it the settings window).
  void Destroy(bool parent = false);
  // The instance, for the caller to free.
  CEffectInstance* TakeInstance() { return std::exchange(instance_, nullptr); }
  // The windows the parent holds: the settings windows still there.
  unsigned Children() const;
  // Ids that name no window: a pixmap, and a window destroyed.
  unsigned long NewPixmap() const;
  unsigned long DestroyedWindow() const;
  // XKillClient of the settings window: the server drops the connection it was made on.
  void KillWindowsClient();
  // SavePresetXml's preset, as text.
  std::string Save() const;

  // Input at a pixel of the settings window.
  void MoveTo(POINT at);
  void Press(unsigned button, POINT at, bool control);
  void Release(unsigned button, POINT at);
  void Click(unsigned button, POINT at);

  // Waits up to ten seconds for count more change notices of the settings window; false when they do
  // not come. Other events to the host are dropped.
  bool AwaitNotices(int count);
  // The notices that come within a fifth of a second, and all before.
  int NoticesSoFar();
  // The parent window as it is shown.
  Picture Screenshot() const { return WindowPicture(display_, parent_); }

 private:
  // Takes the notices that came in; waits up to milliseconds for the first.
  void TakeNotices(int milliseconds);

  _XDisplay* display_;
  unsigned long parent_ = 0;
  unsigned long window_ = 0;
  unsigned long noticeType_ = 0;
  CEffectInstance* instance_ = nullptr;
  int notices_ = 0;  // taken, not yet counted off by AwaitNotices
};

}  // namespace veltrane::test
