#pragma once

// A settings window that a thread of the module's own serves (natively: the exports give the host no
// call to serve it on its own thread). The instance owns it from CreateSettingsWindow to Free;
// destroying it ends the thread, destroying the window first if the host has not, and waits for it.
class EditorThread {
 public:
  virtual ~EditorThread() = default;

  // [main-thread, under the instance's preset hold] Another preset was loaded into the instance: the
  // window shows it anew. Returns at once; the window's own thread draws it.
  virtual void PresetLoaded() noexcept = 0;
  // [main-thread] The window is gone and its thread has ended.
  virtual bool Ended() const noexcept = 0;
};
