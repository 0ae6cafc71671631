#pragma once

#include <windows.h>

// What the module's windows need process-wide. Windows only.
class CWinApp {
 public:
  // The module that holds the framework's code and so the module's resources: the DLL when the
  // framework is linked into it, the program otherwise.
  static HINSTANCE GetResourceHandle() noexcept;
  // The framework's default child-window class: registered once, on first use from any thread, and
  // unregistered when the module unloads, so a module loaded again registers its own procedure.
  static const wchar_t* GetDefaultWindowClass() noexcept;
};
