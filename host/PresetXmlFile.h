#pragma once

#include <string>
#include <string_view>

#include "OwnedXmlTree.h"

namespace veltrane::host {

// A preset file: an XML document whose root element VeltranePreset holds one child element per
// preset value (see docs/preset-format.md). Throws std::runtime_error naming the file when it cannot
// be read, is not well-formed XML or holds values the effect cannot take.
OwnedXmlTree LoadPresetXmlFile(const std::string& path);

// The same for the text of a preset file; name stands for the file in the messages.
OwnedXmlTree LoadPresetXmlText(std::string_view text, const std::string& name);

// The sound a preset file asks veltrane-host for: its root's attribute mode, "exact" or "coherent", or
// "" when it has none. The host's own setting: the tree the module reads holds elements only, so the
// module never sees it, and never writes it. Throws std::runtime_error as LoadPresetXmlFile does, and
// naming the value when it is neither.
std::string PresetFileMode(const std::string& path);

// Writes the tree as an XML document, under a temporary name first.
void SavePresetXmlFile(const OwnedXmlTree& tree, const std::string& path);
// The bytes SavePresetXmlFile writes.
std::string PresetXmlText(const OwnedXmlTree& tree);

}  // namespace veltrane::host
