#pragma once

#include <string>

#include "veltrane/veltrane.h"

namespace veltrane::host {

// The loaded module and its exports, found by their plain names. An export the module lacks is null.
class VeltraneModule {
 public:
  // Throws std::runtime_error naming the path when the module cannot be loaded.
  explicit VeltraneModule(const std::string& path);
  // No library: every export null until the caller points it at functions it links.
  struct Linked {};
  explicit VeltraneModule(Linked) noexcept {}
  ~VeltraneModule();
  VeltraneModule(const VeltraneModule&) = delete;
  VeltraneModule& operator=(const VeltraneModule&) = delete;

  // The module's file name beside the running program: veltrane.dll or libveltrane.so.
  static const char* DefaultFileName();

  // One pointer per export of VELTRANE_EXPORTS, named as the export.
#define VELTRANE_MODULE_EXPORT(name) name##Proc name = nullptr;
  VELTRANE_EXPORTS(VELTRANE_MODULE_EXPORT)
#undef VELTRANE_MODULE_EXPORT

 private:
  void* library_ = nullptr;
};

}  // namespace veltrane::host
