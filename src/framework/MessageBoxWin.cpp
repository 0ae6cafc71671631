/*
 * Blocks the caller in a system box; a box that fails counts as No.
 */
#include <windows.h>

#include "framework/MessageBox.h"

namespace veltrane::framework {

bool AskYesNo(const wchar_t* text, const wchar_t* caption) {
  return ::MessageBoxW(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace veltrane::framework
