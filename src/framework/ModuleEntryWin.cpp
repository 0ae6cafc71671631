#include "framework/WinApp.h"

// The DLL's entry point, taken by the linker in place of the runtime's default one wherever the
// framework is linked into a DLL. The runtime constructs the module's static objects (its application
// object among them) before it calls this, and destroys them after the detach.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  CWinApp* app = CWinApp::GetApp();
  return app ? app->InitInstance() : TRUE;
}
