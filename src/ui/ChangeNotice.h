#pragma once

#include <windows.h>

// The one change notice the host's window receives from the settings window: WM_COMMAND with command
// 0 and notification code 0x0400, and the settings dialog's handle, posted so that it arrives after
// the edit has finished.
inline constexpr WPARAM kChangeNoticeWParam = 0x04000000;

inline void PostChangeNotice(HWND host, HWND settingsDialog) noexcept {
  ::PostMessageW(host, WM_COMMAND, kChangeNoticeWParam, reinterpret_cast<LPARAM>(settingsDialog));
}
