#pragma once

// Message maps. BEGIN_MSG_MAP(Class) ... END_MSG_MAP() inside a class derived from CWnd writes the
// class's one message function: a flat chain of tests, each calling a typed handler. A message that no
// entry takes gets the default processing; a handler that wants it as well calls Default().

#include <windows.h>
#include <windowsx.h>

#include <type_traits>

#define BEGIN_MSG_MAP(theClass)                                                                   \
  bool ProcessWindowMessage([[maybe_unused]] UINT uMsg, [[maybe_unused]] WPARAM wParam,           \
                            [[maybe_unused]] LPARAM lParam, LRESULT& lResult) override {          \
    static_assert(std::is_base_of_v<CWnd, theClass>, "a message map belongs to a class of CWnd"); \
    lResult = 0;

#define END_MSG_MAP() \
  return false;       \
  }

// int OnCreate(CREATESTRUCTW* create): 0 to go on, -1 to fail the creation.
#define MSG_WM_CREATE(func)                                   \
  if (uMsg == WM_CREATE) {                                    \
    lResult = func(reinterpret_cast<CREATESTRUCTW*>(lParam)); \
    return true;                                              \
  }

// void OnPaint()
#define MSG_WM_PAINT(func) \
  if (uMsg == WM_PAINT) {  \
    func();                \
    return true;           \
  }

// void OnDestroy()
#define MSG_WM_DESTROY(func) \
  if (uMsg == WM_DESTROY) {  \
    func();                  \
    return true;             \
  }

// void OnXxx(UINT flags, POINT point): flags are the MK_ key and button bits of wParam (sent messages
// carry them without changing the keyboard state); point is in client pixels, signed, since a captured
// mouse reports positions left of or above the window.
#define MSG_WM_MOUSE_(message, func)                                                    \
  if (uMsg == (message)) {                                                              \
    func(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); \
    return true;                                                                        \
  }
#define MSG_WM_MOUSEMOVE(func) MSG_WM_MOUSE_(WM_MOUSEMOVE, func)
#define MSG_WM_LBUTTONDOWN(func) MSG_WM_MOUSE_(WM_LBUTTONDOWN, func)
#define MSG_WM_LBUTTONUP(func) MSG_WM_MOUSE_(WM_LBUTTONUP, func)
#define MSG_WM_RBUTTONDOWN(func) MSG_WM_MOUSE_(WM_RBUTTONDOWN, func)

// void OnClicked(): WM_COMMAND with BN_CLICKED from the control `id`.
#define COMMAND_BN_CLICKED(id, func)                                                                   \
  if (uMsg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == static_cast<WORD>(id)) { \
    func();                                                                                            \
    return true;                                                                                       \
  }
