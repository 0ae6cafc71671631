#pragma once

#include <string>
#include <string_view>

#include "OwnedXmlTree.h"

namespace veltrane::lv2 {

// A preset as the XML text of a veltrane-host preset file (docs/preset-format.md), read and written by
// veltrane-host's own file functions, so the plug-in takes and gives exactly what the host does.
// Not for the audio thread: both go through a file in a private temporary folder.

// Throws std::runtime_error, naming `what`, when veltrane-host would refuse the text.
host::OwnedXmlTree ParsePresetText(std::string_view text, const std::string& what);
std::string PresetTextOf(const host::OwnedXmlTree& tree);

}  // namespace veltrane::lv2
