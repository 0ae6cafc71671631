#pragma once

#include "command_line/CommandLine.h"
#include "module/EffectInstance.h"

namespace veltrane::host {

// The operating system's preset stores, INI file sections and registry keys below
// HKEY_CURRENT_USER: Windows only. Elsewhere both functions throw std::runtime_error.
EffectInstance LoadSystemPreset(const VeltraneModule& module, const PresetAddress& address);
void SaveSystemPreset(const EffectInstance& instance, const PresetAddress& address);

}  // namespace veltrane::host
