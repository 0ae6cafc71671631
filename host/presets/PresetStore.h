#pragma once

#include <string>

#include "command_line/CommandLine.h"
#include "module/EffectInstance.h"
#include "presets/PresetValues.h"

namespace veltrane::host {

// A new instance holding the preset found at the address (the default preset for Defaults).
// Throws UsageError or std::runtime_error naming the address when it cannot be read.
EffectInstance LoadPresetInstance(const VeltraneModule& module, const PresetAddress& address);

// Saves the instance's preset at the address (XML file, INI section or registry key).
void SavePresetInstance(const EffectInstance& instance, const PresetAddress& address);

// The instance's preset as the module saves it.
PresetValues ReadPresetValues(const EffectInstance& instance);

// "presets/up.xml", "section [S] of p.ini", "registry key HKCU\K", "--curve" or the curve's file.
std::string DescribeAddress(const PresetAddress& address);

}  // namespace veltrane::host
