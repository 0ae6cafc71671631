#pragma once

#include <windows.h>

class CWnd;

namespace veltrane::framework {

// The windows the framework routes, by handle, for CWnd::FromHandle. One table for the process under a
// lock: FromHandle may be asked about any window, and thread-local tables would outlive an unloaded
// module. False when the entry could not be stored.
bool AddRoutedWindow(HWND window, CWnd* object) noexcept;
void RemoveRoutedWindow(HWND window) noexcept;

}  // namespace veltrane::framework
