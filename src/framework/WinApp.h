#pragma once

#include <windows.h>

// The application object: what the module's windows need process-wide. A module that links the
// framework holds exactly one object of a class derived from this one, a global; the framework's
// entry point (ModuleEntryWin.cpp) runs its InitInstance when the module is loaded. Windows only.
class CWinApp {
 public:
  CWinApp() noexcept;
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // [loader] Once per load, after the module's static objects are constructed, under the loader's
  // lock: FALSE refuses the load. The framework's own initialisation needs nothing more.
  virtual BOOL InitInstance();

  // The module's application object, or null in a program that made none.
  static CWinApp* GetApp() noexcept;
  // The module that holds the framework's code and so the module's resources: the DLL when the
  // framework is linked into it, the program otherwise.
  static HINSTANCE GetResourceHandle() noexcept;
  // The framework's default child-window class: registered once, on first use from any thread, and
  // unregistered when the module unloads, so a module loaded again registers its own procedure.
  static const wchar_t* GetDefaultWindowClass() noexcept;
};
