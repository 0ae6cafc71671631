/*
 * Asks Windows for the program's path, cuts it after the last separator and converts it to UTF-8,
 * with the current folder as fallback.
 */
#include <windows.h>

#include <vector>

#include "platform/ExecutableDirectory.h"
#include "platform/Utf16.h"

namespace veltrane::host {

std::string ExecutableDirectory() {
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = 0;
  // A length equal to the buffer's size means the path was cut short, so the buffer doubles, from
  // 260 to 520 and on.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  if (length == 0) return ".\\";
  std::wstring folder(path.data(), length);
  const std::size_t separator = folder.find_last_of(L"\\/");
  folder.erase(separator == std::wstring::npos ? 0 : separator + 1);
  const std::string utf8 = ToUtf8(folder.c_str());
  return utf8.empty() ? std::string(".\\") : utf8;
}

}  // namespace veltrane::host
