#pragma once

#include <string>

namespace veltrane::host {

// The platform's dynamic loader: LoadLibraryW on Windows, dlopen elsewhere.
void* OpenSharedLibrary(const std::string& utf8Path, std::string& error);
void* FindSymbol(void* library, const char* name);
void CloseSharedLibrary(void* library);

}  // namespace veltrane::host
