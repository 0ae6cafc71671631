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

  // The module's file name beside the running program: veltrane.dll or libveltrane.so.
  static const char* DefaultFileName();

  PlugInInfoProc PlugInInfo = nullptr;
  InitializeProc Initialize = nullptr;
  InitializeXmlProc InitializeXml = nullptr;
  LoadPresetProc LoadPreset = nullptr;
  SavePresetProc SavePreset = nullptr;
  SavePresetXmlProc SavePresetXml = nullptr;
  CopySettingsProc CopySettings = nullptr;
  FreeProc Free = nullptr;
  CreateSettingsWindowProc CreateSettingsWindow = nullptr;
  OpenStreamProc OpenStream = nullptr;
  SetStreamCallBackProc SetStreamCallBack = nullptr;
  ProcessStreamProc ProcessStream = nullptr;
  GetDelayProc GetDelay = nullptr;
  CloseStreamProc CloseStream = nullptr;

 private:
  void* library_ = nullptr;
};

}  // namespace veltrane::host
