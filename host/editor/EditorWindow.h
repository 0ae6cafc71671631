#pragma once

#include <memory>

#include "editor/EditorSession.h"

namespace veltrane::host {

// The host's top-level window around an instance's settings window: fixed in size, titled with the
// preset's name, with the session's status line below. Ctrl+S saves the preset; closing with unsaved
// changes asks first. Runs on the thread that made it (the instance's main thread).
class EditorWindow {
 public:
  // The platform's window, built and not yet shown. Throws UsageError when there is no display to
  // show it on, std::runtime_error naming what else failed.
  static std::unique_ptr<EditorWindow> Open(EditorSession& session);
  // Destroys the settings window first: it must not outlive the instance's Free.
  virtual ~EditorWindow() = default;

  // Shows the window and serves it until it is closed; rethrows what failed in it.
  virtual void Run() = 0;
};

}  // namespace veltrane::host
