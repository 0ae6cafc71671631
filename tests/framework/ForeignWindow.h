#pragma once

#include <windows.h>

// A visible top-level window that the framework did not make, standing in for the host's window.
struct ForeignWindow {
  HWND handle = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
  ForeignWindow() = default;
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;
  ~ForeignWindow() { ::DestroyWindow(handle); }
};

// Paints the window now and tells whether an update region is left: BeginPaint/EndPaint, directly or
// through the default processing, leave none.
inline bool UpdateRegionLeftAfterPaint(HWND window) {
  ::InvalidateRect(window, nullptr, TRUE);
  ::UpdateWindow(window);
  return ::GetUpdateRect(window, nullptr, FALSE) != FALSE;
}
