/*
 * Puts LoadLibraryW, GetProcAddress and FreeLibrary behind the host's loader functions, with the
 * module handle carried as a void pointer.
 */
#include <windows.h>

#include "platform/SharedLibrary.h"
#include "platform/Utf16.h"

namespace veltrane::host {

void* OpenSharedLibrary(const std::string& utf8Path, std::string& error) {
  // The wide call takes UTF-16, so a path with characters outside the ANSI code page can be loaded
  // too.
  HMODULE module = LoadLibraryW(ToUtf16(utf8Path).c_str());
  if (module == nullptr) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(module);
}

void* FindSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseSharedLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace veltrane::host
