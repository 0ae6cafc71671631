#pragma once

#include <string>

#include "veltrane/veltrane.h"

namespace veltrane::host {

// The loaded module and its exports, found by their plain names. An export the module lacks is null.
class VeltraneModule {
 public:
  // Throws std::runtime_error naming the path when the module cannot be loaded.
  explicit VeltraneModule(const std::string& path);
  ~VeltraneModule();
  VeltraneModule(const VeltraneModule&) = delete;
  VeltraneModule& operator=(const VeltraneModule&) = delete;

  // The module's file name beside the running program: veltrane.dll or libveltrane.so; with
  // `coherent`, its build whose streams open in the coherent sound (veltrane-coherent.dll,
  // libveltrane-coherent.so).
  static const char* DefaultFileName(bool coherent = false);

  // One pointer per export of VELTRANE_EXPORTS, named as the export.
#define VELTRANE_MODULE_EXPORT(name) name##Proc name = nullptr;
  VELTRANE_EXPORTS(VELTRANE_MODULE_EXPORT)
#undef VELTRANE_MODULE_EXPORT

 private:
  void* library_ = nullptr;
};

}  // namespace veltrane::host
