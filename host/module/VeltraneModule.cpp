/*
 * Loads the library, then looks up the exports by name into the members of the same names; the
 * destructor unloads it, and pointers taken from it must not be called afterwards.
 */
#include "module/VeltraneModule.h"

#include <stdexcept>

#include "platform/SharedLibrary.h"

namespace veltrane::host {

namespace {

template <class Proc>
void Resolve(void* library, const char* name, Proc& proc) {
  proc = reinterpret_cast<Proc>(FindSymbol(library, name));
}

}  // namespace

VeltraneModule::VeltraneModule(const std::string& path) {
  std::string error;
  library_ = OpenSharedLibrary(path, error);
  if (library_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + error);
#define VELTRANE_RESOLVE_EXPORT(name) Resolve(library_, #name, name);
  // VELTRANE_EXPORTS applies the macro per export: #name is the text to look up, the plain name
  // the member that receives the result.
  VELTRANE_EXPORTS(VELTRANE_RESOLVE_EXPORT)
#undef VELTRANE_RESOLVE_EXPORT
}

VeltraneModule::~VeltraneModule() {
  if (library_ != nullptr) CloseSharedLibrary(library_);
}

const char* VeltraneModule::DefaultFileName(bool coherent) {
#if defined(_WIN32)
  return coherent ? "veltrane-coherent.dll" : "veltrane.dll";
#else
  return coherent ? "libveltrane-coherent.so" : "libveltrane.so";
#endif
}

}  // namespace veltrane::host
