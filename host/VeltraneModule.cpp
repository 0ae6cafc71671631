/*
 * Loads the effect's shared library, fills one function pointer per export and closes the library
 * when the object is destroyed. The pointers lead into the library's code, so nothing may call
 * through them after that.
 */
#include "VeltraneModule.h"

#include <stdexcept>

#include "SharedLibrary.h"

namespace veltrane::host {

namespace {

// Proc is deduced from the member passed in, so each symbol is cast to exactly the type that
// member declares.
template <class Proc>
void Resolve(void* library, const char* name, Proc& proc) {
  proc = reinterpret_cast<Proc>(FindSymbol(library, name));
}

}  // namespace

VeltraneModule::VeltraneModule(const std::string& path) {
  std::string error;
  library_ = OpenSharedLibrary(path, error);
  // A constructor that throws gets no destructor call; here there is no handle to close.
  if (library_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + error);
  Resolve(library_, "PlugInInfo", PlugInInfo);
  Resolve(library_, "Initialize", Initialize);
  Resolve(library_, "InitializeXml", InitializeXml);
  Resolve(library_, "LoadPreset", LoadPreset);
  Resolve(library_, "SavePreset", SavePreset);
  Resolve(library_, "SavePresetXml", SavePresetXml);
  Resolve(library_, "CopySettings", CopySettings);
  Resolve(library_, "Free", Free);
  Resolve(library_, "CreateSettingsWindow", CreateSettingsWindow);
  Resolve(library_, "OpenStream", OpenStream);
  Resolve(library_, "SetStreamCallBack", SetStreamCallBack);
  Resolve(library_, "ProcessStream", ProcessStream);
  Resolve(library_, "GetDelay", GetDelay);
  Resolve(library_, "CloseStream", CloseStream);
}

VeltraneModule::~VeltraneModule() { CloseSharedLibrary(library_); }

const char* VeltraneModule::DefaultFileName() {
#if defined(_WIN32)
  return "veltrane.dll";
#else
  return "libveltrane.so";
#endif
}

}  // namespace veltrane::host
