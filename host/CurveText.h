#pragma once

#include <string>
#include <vector>

#include "PresetPoint.h"

namespace veltrane::host {

// Parses "x1:y1,x2:y2,..." (frequencies in Hz, at least two points). With dB axes every frequency
// must be above 0 Hz. Throws UsageError naming --curve and the point at fault.
std::vector<PresetPoint> ParseCurve(const std::string& text, bool db);

// Formats a frequency in Hz for people: "440 Hz", "11025 Hz", "3.162 Hz".
std::string FormatHz(double hz);

}  // namespace veltrane::host
