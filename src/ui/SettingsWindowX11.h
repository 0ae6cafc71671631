#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "plugin/CEffectInstance.h"
#include "plugin/EditorThread.h"
#include "ui/PlotViewX11.h"

// The settings window of one instance on X11: the plot window with its mouse rules and the "Log scale"
// box (PlotViewX11, without a status line: the host has its own), a child of the host's window, served
// by a thread of its own
// on a connection of its own, since the exports give the host no call to serve it. Each round of the
// thread (the events that came in, then the drawing) holds the instance's preset; after it, the host's
// window gets one change notice for each edit that the Windows window posts one for. The thread ends
// when the window is destroyed, with its parent or alone, or the connection breaks.
class SettingsWindowX11 final : public EditorThread, private PlotViewX11::Listener {
 public:
  // [main-thread] Made as the Windows window opens, not yet shown. Throws std::runtime_error when there
  // is no display or parent is not a window on it.
  SettingsWindowX11(unsigned long parent, CEffectInstance& instance);
  ~SettingsWindowX11() override;
  SettingsWindowX11(const SettingsWindowX11&) = delete;
  SettingsWindowX11& operator=(const SettingsWindowX11&) = delete;

  unsigned long window() const noexcept { return window_; }
  void PresetLoaded() noexcept override;
  bool Ended() const noexcept override { return ended_.load(); }

 private:
  // [window thread] unless said otherwise.
  void Serve();
  // [either, under the preset hold] The instance's preset shown as a window opens on it.
  void Open();
  void CurveEdited(int notices) override;
  void ScaleSwitched(bool db) override;
  void SendNotices();
  // Until the connection or the wake-up has something.
  void Wait();
  // [any-thread]
  void Wake() noexcept;

  CEffectInstance& instance_;
  const unsigned long parent_;
  std::unique_ptr<PlotViewX11> view_;
  const unsigned long window_;
  unsigned long noticeType_ = 0;  // the atom VELTRANE_CHANGE_NOTICE
  int notices_ = 0;               // owed to the host after the round
  int wake_ = -1;                 // an eventfd
  std::atomic<bool> reload_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::thread thread_;  // last: it starts with everything above in place
};
