#pragma once

#include "framework/Dc.h"
#include "framework/Wnd.h"

// The window's painting context for the scope: BeginPaint on construction, EndPaint on every path out.
// Windows only.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window) noexcept : window_(window->m_hWnd) { Attach(::BeginPaint(window_, &m_ps)); }
  ~CPaintDC() {
    Detach();
    ::EndPaint(window_, &m_ps);
  }
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  PAINTSTRUCT m_ps = {};

 private:
  HWND window_;
};
