/*
 * Loads a library from a UTF-8 path, looks up its symbols and frees it, passing the module handle
 * around as a plain pointer.
 */
#include <windows.h>

#include <vector>

#include "SharedLibrary.h"

namespace veltrane::host {

void* OpenSharedLibrary(const std::string& utf8Path, std::string& error) {
  // The length -1 makes the count include the terminating null; 0 means the conversion failed,
  // leaving an empty path.
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8Path.c_str(), -1, nullptr, 0);
  std::vector<wchar_t> widePath(units > 0 ? units : 1);
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8Path.c_str(), -1, widePath.data(), units);
  HMODULE module = LoadLibraryW(widePath.data());
  if (module == nullptr) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(module);
}

void* FindSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseSharedLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace veltrane::host
