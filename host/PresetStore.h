#pragma once

#include <string>

#include "CommandLine.h"
#include "EffectInstance.h"
#include "PresetValues.h"

namespace veltrane::host {

// A new instance holding the preset found at the location (the default preset for Defaults).
// Throws UsageError or std::runtime_error naming the location when it cannot be read.
EffectInstance LoadPresetInstance(const VeltraneModule& module, const PresetLocation& location);

// Saves the instance's preset at the location (XML file, INI section or registry key).
void SavePresetInstance(const EffectInstance& instance, const PresetLocation& location);

// The instance's preset as the module saves it.
PresetValues ReadPresetValues(const EffectInstance& instance);

// "presets/up.xml", "section [S] of p.ini", "registry key HKCU\K".
std::string DescribeLocation(const PresetLocation& location);

}  // namespace veltrane::host
