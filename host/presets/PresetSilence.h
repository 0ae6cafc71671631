#pragma once

#include <optional>
#include <string>

#include "presets/PresetValues.h"

namespace veltrane::host {

// Why the preset's curve can only give silence at the sample rate, in a few words ("the curve is flat:
// every frequency goes to 10 Hz"); nullopt when some output can sound. Decided from the preset's values
// alone, by the rule of the effect's remap: in a frame of 4096 samples, output bin i (0 to 2047, at
// frequency f summed from 0 in steps of sampleRate / 4096) takes a magnitude only from 30 Hz on, and
// only through a segment of two consecutive points whose outputs differ and hold f between them (ends
// included); the input frequency interpolated there must fall in bin i or in bins 1 to 2047.
std::optional<std::string> SilenceReason(const PresetValues& preset, int sampleRate);

}  // namespace veltrane::host
