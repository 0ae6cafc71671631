#pragma once

#include "framework/WinApp.h"

// The module's application object: one global, constructed when the module is loaded and destroyed
// when it is unloaded. A module takes no messages of its own, so it has no message map. Windows only.
class CVeltraneApp final : public CWinApp {
 public:
  CVeltraneApp() = default;
  ~CVeltraneApp() override;

  // [loader] The failure handlers first, so the framework's initialisation already runs under them.
  BOOL InitInstance() override;
};
