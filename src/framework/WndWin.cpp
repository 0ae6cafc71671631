/*
 * Ties a window to its CWnd through two records: the window's user data, which WindowProc reads
 * for each message, and the handle table behind FromHandle. The framework's class is attached at
 * WM_NCCREATE, while Create still waits; a class with its own procedure is attached after
 * creation. From then on the map sees each message first, the previous procedure gets what the map
 * leaves, and WM_NCDESTROY undoes both records.
 */
#include <utility>

#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "framework/WndHandleMap.h"

CWnd::~CWnd() { DestroyIfRouted(); }

bool CWnd::Create(const wchar_t* className, const wchar_t* text, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
  creating_ = true;
  HWND window = ::CreateWindowExW(
      0, className != nullptr ? className : CWinApp::GetDefaultWindowClass(), text, style, rect.left,
      rect.top, rect.right - rect.left, rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), CWinApp::GetResourceHandle(), this);
  creating_ = false;
  // WM_NCCREATE has already attached the framework's class, so m_hWnd holds the handle by now.
  if (window != nullptr && window == m_hWnd) return true;
  if (window == nullptr || !::IsWindow(window)) return false;  // refused, or gone during its creation
  // A class with a procedure of its own: routed from here on, its procedure under the map.
  const auto own = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (!AttachWindow(window, own)) {
    ::DestroyWindow(window);
    return false;
  }
  ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
  return true;
}

LRESULT CWnd::Default() noexcept {
  if (current_ == nullptr) return 0;
  if (defaultProc_ == nullptr) {
    current_->passedOn = true;
    return 0;
  }
  return ::CallWindowProcW(defaultProc_, m_hWnd, current_->message, current_->wParam, current_->lParam);
}

LRESULT CALLBACK CWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* self = RoutedObject(window);
  if (self == nullptr && message == WM_NCCREATE) {
    self = static_cast<CWnd*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (self != nullptr && !self->AttachWindow(window, ::DefWindowProcW)) return FALSE;
  }
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);

  CurrentMessage current{message, wParam, lParam};
  LRESULT result = 0;
  if (!self->RouteMessage(current, result)) {
    result = ::CallWindowProcW(self->defaultProc_, window, message, wParam, lParam);
  }
  // Comes last because PostNcDestroy may delete the object; after it only the local result is
  // used.
  if (message == WM_NCDESTROY) self->EndOfWindow();
  return result;
}

CWnd* CWnd::RoutedObject(HWND window) noexcept {
  return reinterpret_cast<CWnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool CWnd::AttachWindow(HWND window, WNDPROC defaultProc) noexcept {
  // The one step that can fail goes first, so a failure leaves the object and the window
  // unchanged.
  if (!veltrane::framework::AddRoutedWindow(window, this)) return false;
  m_hWnd = window;
  defaultProc_ = defaultProc;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

bool CWnd::RouteMessage(CurrentMessage& message, LRESULT& result) noexcept {
  // A handler can cause further messages to this window. Restoring the outer one lets Default()
  // act on the right message after a nested call returns.
  CurrentMessage* outer = std::exchange(current_, &message);
  // Stays true when a handler throws, so the failed message does not also get the default
  // processing.
  bool handled = true;
  try {
    handled = ProcessWindowMessage(message.message, message.wParam, message.lParam, result);
  } catch (...) {
    // Past the procedure the exception would end the process. The message fails instead: 0, and -1
    // for WM_CREATE, which fails the window's creation.
    result = message.message == WM_CREATE ? -1 : 0;
  }
  current_ = outer;
  return handled;
}

void CWnd::DestroyIfRouted() noexcept {
  // A wrapper from FromHandle has a handle but is not in the window's user data, so its window
  // survives it.
  if (m_hWnd != nullptr && RoutedObject(m_hWnd) == this) ::DestroyWindow(m_hWnd);
}

void CWnd::EndOfWindow() noexcept {
  ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
  veltrane::framework::RemoveRoutedWindow(m_hWnd);
  // Cleared before PostNcDestroy, so that a `delete this` there finds no window left to destroy.
  m_hWnd = nullptr;
  if (creating_) return;
  try {
    PostNcDestroy();
  } catch (...) {
    // Nothing is left to fail: the window is gone.
  }
}
