#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

constexpr wchar_t kDefaultWindowClass[] = L"VeltraneWnd";

// Constant-initialised, so set whatever order the module's static objects are constructed in.
CWinApp* application = nullptr;

struct DefaultWindowClass {
  DefaultWindowClass() noexcept {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    // No CS_DBLCLKS: every press arrives as a button-down. No background brush: a window that draws
    // all of itself from an off-screen image never flickers white.
    windowClass.lpfnWndProc = &CWnd::WindowProc;
    windowClass.hInstance = CWinApp::GetResourceHandle();
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kDefaultWindowClass;
    ::RegisterClassExW(&windowClass);
  }
  ~DefaultWindowClass() { ::UnregisterClassW(kDefaultWindowClass, CWinApp::GetResourceHandle()); }
};

}  // namespace

CWinApp::CWinApp() noexcept { application = this; }

CWinApp::~CWinApp() { application = nullptr; }

BOOL CWinApp::InitInstance() { return TRUE; }

CWinApp* CWinApp::GetApp() noexcept { return application; }

HINSTANCE CWinApp::GetResourceHandle() noexcept {
  static const HINSTANCE module = [] {
    HMODULE found = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&CWinApp::GetResourceHandle), &found);
    return found;
  }();
  return module;
}

const wchar_t* CWinApp::GetDefaultWindowClass() noexcept {
  static const DefaultWindowClass registered;
  return kDefaultWindowClass;
}
