/*
 * Puts dlopen, dlsym and dlclose behind the host's loader functions.
 */
#include <dlfcn.h>

#include "platform/SharedLibrary.h"

namespace veltrane::host {

void* OpenSharedLibrary(const std::string& utf8Path, std::string& error) {
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the library's symbols out of later lookups by other libraries.
  void* library = dlopen(utf8Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = dlerror();
  return library;
}

void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseSharedLibrary(void* library) { dlclose(library); }

}  // namespace veltrane::host
