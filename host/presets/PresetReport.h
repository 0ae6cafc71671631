#pragma once

#include <string>

#include "presets/PresetValues.h"

namespace veltrane::host {

// The preset's values and its curve in Hz, one point a line, for people to read.
std::string DescribePreset(const PresetValues& preset);

}  // namespace veltrane::host
