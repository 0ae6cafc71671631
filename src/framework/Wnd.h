#pragma once

#include <windows.h>

#include "framework/MessageMap.h"

// A window and the object behind it. A window made by Create is routed to its object's message map
// until its last message; the object is not copied or moved, since the window knows its address.
// Everything runs on the thread that owns the window. Windows only.
//
// Foreign windows (the host's, a dialog's controls) have no object of their own: FromHandle gives a
// wrapper that the framework keeps while that window exists. Such a wrapper never destroys its window.
class CWnd {
 public:
  CWnd() = default;
  // Destroys the window if it is still routed to this object; a derived class's handlers no longer
  // see those last messages.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // className null: the framework's default child-window class, which has no background brush. Any
  // other class keeps its own procedure for its creation messages; the map gets every message after
  // them, and Default() calls that procedure. False when no window was made: PostNcDestroy has not
  // run, and the object is still the caller's.
  bool Create(const wchar_t* className, const wchar_t* text, DWORD style, const RECT& rect, CWnd* parent,
              UINT id);
  // A self-deleting object (PostNcDestroy) is gone once this returns true.
  bool DestroyWindow() noexcept { return ::DestroyWindow(m_hWnd) != FALSE; }

  // The object of a window routed by the framework, else a kept wrapper; null for null.
  static CWnd* FromHandle(HWND window);
  HWND GetSafeHwnd() const noexcept { return m_hWnd; }
  // The parent window, or a popup's owner.
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  HWND GetDlgItem(int id) const noexcept { return ::GetDlgItem(m_hWnd, id); }

  void GetClientRect(RECT* rect) const noexcept { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(RECT* rect) const noexcept { ::GetWindowRect(m_hWnd, rect); }
  void ScreenToClient(RECT* rect) const noexcept {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
  }
  void InvalidateRect(const RECT* rect, bool erase = true) noexcept { ::InvalidateRect(m_hWnd, rect, erase); }
  void Invalidate(bool erase = true) noexcept { InvalidateRect(nullptr, erase); }
  void SetCapture() noexcept { ::SetCapture(m_hWnd); }
  // Releases the mouse only if this window holds it.
  void ReleaseCapture() const noexcept {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept {
    return ::PostMessageW(m_hWnd, message, wParam, lParam) != FALSE;
  }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  // True when the window was visible before.
  bool ShowWindow(int command) noexcept { return ::ShowWindow(m_hWnd, command) != FALSE; }

  // From a handler: the default processing of the message being handled, that is the window's previous
  // procedure (DefWindowProc for the framework's class). In a dialog the dialog manager's processing,
  // which runs once the dialog procedure returns; the result here is then 0.
  LRESULT Default() noexcept;

  // The procedure of the framework's window classes.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 protected:
  // The message map (BEGIN_MSG_MAP): true when it handled the message, with its result.
  virtual bool ProcessWindowMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
  // After the window's last message, with the object detached from it: the place for `delete this`.
  virtual void PostNcDestroy() {}

  struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool passedOn = false;  // a dialog's handler asked for the dialog manager's processing
  };

  // The object a window is routed to, if any.
  static CWnd* RoutedObject(HWND window) noexcept;
  // Routes the window to this object; defaultProc is what Default() calls (null: a dialog's).
  bool AttachWindow(HWND window, WNDPROC defaultProc) noexcept;
  // Runs the map; an exception from a handler ends here, as the message's failure.
  bool RouteMessage(CurrentMessage& message, LRESULT& result) noexcept;
  // At WM_NCDESTROY, once everything else saw it.
  void EndOfWindow() noexcept;
  // For the destructors: each class destroys its window while the object is still of that class, since
  // the last messages go through that class's procedure.
  void DestroyIfRouted() noexcept;

  // Set while Create waits for the system: a window that dies during its own creation leaves the
  // object to the caller, without PostNcDestroy.
  bool creating_ = false;

 private:
  WNDPROC defaultProc_ = nullptr;
  CurrentMessage* current_ = nullptr;
};
