/*
 * Turns a preset's values into the readable text of a report, with ranges and points converted to
 * Hz whatever the axes' scale, and grid steps left in their own units.
 */
#include "PresetReport.h"

#include <cstdio>

#include "CurveText.h"

namespace veltrane::host {

namespace {

// The format must take exactly two strings; text beyond 255 characters is cut.
std::string Line(const char* format, const std::string& a, const std::string& b) {
  char text[256];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

}  // namespace

std::string DescribePreset(const PresetValues& preset) {
  const bool db = preset.isDB_Scale != 0;
  // On dB axes a stored 60 is shown as 1000 Hz, since 20*log10(1000) is 60.
  const auto hz = [&](double value) { return FormatHz(AxisToHz(preset, value)); };
  std::string text;
  text += std::string("axes:    ") +
          (db ? "dB (values are 20*log10 of the frequency)" : "linear (values in Hz)") + "\n";
  text += Line("x range: %s to %s\n", hz(preset.Left), hz(preset.Right));
  text += Line("y range: %s to %s\n", hz(preset.Bottom), hz(preset.Top));
  char steps[160];
  std::snprintf(steps, sizeof steps, "grid:    %g x %g (linear), %g x %g (dB)\n", preset.LinXStep,
                preset.LinYStep, preset.LogXStep, preset.LogYStep);
  text += steps;
  text += "points:  " + std::to_string(preset.PointArray.size()) + " (input -> output)\n";
  for (const PresetPoint& point : preset.PointArray) text += Line("  %12s -> %s\n", hz(point.x), hz(point.y));
  return text;
}

}  // namespace veltrane::host
