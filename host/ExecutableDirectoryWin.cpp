/*
 * Finds the folder of the running program as UTF-8, ending in its separator, or ".\" when the path
 * cannot be had.
 */
#include <windows.h>

#include <vector>

#include "ExecutableDirectory.h"

namespace veltrane::host {

std::string ExecutableDirectory() {
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = 0;
  // A length equal to the buffer's size means the path was cut, so the buffer doubles (260, 520,
  // ...) until it fits.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  if (length == 0) return ".\\";
  std::wstring folder(path.data(), length);
  const std::size_t separator = folder.find_last_of(L"\\/");
  folder.erase(separator == std::wstring::npos ? 0 : separator + 1);
  const int units = WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(units > 0 ? units - 1 : 0, '\0');
  if (units > 1) WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, utf8.data(), units, nullptr, nullptr);
  return utf8.empty() ? std::string(".\\") : utf8;
}

}  // namespace veltrane::host
