/*
 * Describes a preset as text: labelled lines for axes, ranges, grid and point count, then one line
 * per point. Range ends and points pass through AxisToHz and are printed in Hz. The grid steps are
 * printed as stored, without conversion.
 */
#include "presets/PresetReport.h"

#include "presets/CurveText.h"

namespace veltrane::host {

namespace {

// "440 Hz" gets six spaces in front at width 12; text that is already as wide or wider is kept
// whole.
std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string DescribePreset(const PresetValues& preset) {
  const bool db = preset.isDB_Scale != 0;
  const auto hz = [&](double value) { return FormatHz(AxisToHz(preset, value)); };
  std::string text;
  text += std::string("axes:    ") +
          (db ? "dB (values are 20*log10 of the frequency)" : "linear (values in Hz)") + "\n";
  text += "x range: " + hz(preset.Left) + " to " + hz(preset.Right) + "\n";
  text += "y range: " + hz(preset.Bottom) + " to " + hz(preset.Top) + "\n";
  text += "grid:    " + FormatNumber(preset.LinXStep) + " x " + FormatNumber(preset.LinYStep) +
          " (linear), " + FormatNumber(preset.LogXStep) + " x " + FormatNumber(preset.LogYStep) + " (dB)\n";
  text += "points:  " + std::to_string(preset.PointArray.size()) + " (input -> output)\n";
  for (const PresetPoint& point : preset.PointArray) {
    text += "  " + RightAligned(hz(point.x), 12) + " -> " + hz(point.y) + "\n";
  }
  return text;
}

}  // namespace veltrane::host
