#pragma once

#include <string>

#include "presets/OwnedXmlTree.h"

namespace veltrane::host {

// Writes the tree as a preset file (PresetXmlText), under a temporary name first.
void SavePresetXmlFile(const OwnedXmlTree& tree, const std::string& path);

}  // namespace veltrane::host
