#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "presets/PresetPoint.h"

namespace veltrane::host {

// Parses "x1:y1,x2:y2,..." (frequencies in Hz, at least two points). White space and newlines may stand
// around numbers and commas; '#' starts a comment that runs to the end of its line. With dB axes every
// frequency must be above 0 Hz. Throws UsageError naming `origin` (--curve, or the file the text came
// from) and the point at fault, and its line when the text has several.
std::vector<PresetPoint> ParseCurve(std::string_view text, bool db, const std::string& origin = "--curve");

// The shortest text that reads back as the same double: "440", "11025.25", "1e+300".
std::string FormatNumber(double value);

// A frequency in Hz for people, exact as FormatNumber: "440 Hz", "3.5 Hz".
std::string FormatHz(double hz);

}  // namespace veltrane::host
