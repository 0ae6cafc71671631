#include "presets/PresetSilence.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "presets/CurveText.h"

namespace veltrane::host {

namespace {

constexpr int kFrameLength = 4096;
constexpr int kOutputBins = kFrameLength / 2;
constexpr double kMinOutputHz = 30.0;
// Source bins 1 to 2047 always can feed a bin; bin i also feeds itself, but every bin from 30 Hz
// on is at least bin 1, so the one test covers both.
constexpr double kMinSourceBin = 1.0;
constexpr double kEndSourceBin = kOutputBins;

using BinFrequencies = std::array<double, kOutputBins>;

// As the remap sums them: by repeated addition, not by multiplication.
BinFrequencies SummedBinFrequencies(double binWidth) {
  BinFrequencies frequencies{};
  double f = 0.0;
  for (double& frequency : frequencies) {
    frequency = f;
    f = f + binWidth;
  }
  return frequencies;
}

struct Segment {
  PresetPoint from;  // in Hz
  PresetPoint to;
};

// The source bin of output frequency f on the segment as the remap computes it, before truncation.
double SourceBin(const Segment& s, double f, double binWidth) {
  const double source = (s.to.x - s.from.x) * (f - s.from.y) / (s.to.y - s.from.y) + s.from.x;
  return source / binWidth;
}

// Whether some output bin from `first` to `end` gets a usable source bin on the segment. With finite
// ends the source moves one way along the segment, rounding included, so the bin whose source first
// crosses into the usable bins, found by halving, decides.
bool SegmentFeedsSomeBin(const Segment& s, const BinFrequencies& f, int first, int end, double binWidth) {
  const bool finite = std::isfinite(s.from.x) && std::isfinite(s.to.x) && std::isfinite(s.from.y) &&
                      std::isfinite(s.to.y) && std::isfinite(s.to.x - s.from.x) &&
                      std::isfinite(s.to.y - s.from.y);
  // Infinities turn the arithmetic into NaNs in places that are hard to foresee: no warning then.
  if (!finite) return true;
  const auto bin = [&](int i) { return SourceBin(s, f[i], binWidth); };
  const bool rising = bin(first) <= bin(end - 1);
  const auto beforeUsable = [&](int i) { return rising ? bin(i) < kMinSourceBin : bin(i) >= kEndSourceBin; };
  int low = first;
  int high = end;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (beforeUsable(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == end) return false;
  const double q = bin(low);
  return q >= kMinSourceBin && q < kEndSourceBin;
}

std::string Band(int sampleRate) {
  return "from 30 Hz to " + FormatHz(static_cast<double>(sampleRate) / 2.0);
}

// The module moves every point onto the axes, so an empty or reversed range is often the cause.
std::string RangeNote(const PresetValues& preset, const char* axis, double low, double high) {
  if (AxisToHz(preset, low) < AxisToHz(preset, high)) return "";
  return std::string(" (its ") + axis + " range runs from " + FormatHz(AxisToHz(preset, low)) + " to " +
         FormatHz(AxisToHz(preset, high)) + ")";
}

}  // namespace

std::optional<std::string> SilenceReason(const PresetValues& preset, int sampleRate) {
  if (sampleRate <= 0) return std::nullopt;
  const std::vector<PresetPoint>& points = preset.PointArray;
  if (points.size() < 2) return "the curve has fewer than two points";
  const double binWidth = static_cast<double>(sampleRate) / kFrameLength;
  const BinFrequencies f = SummedBinFrequencies(binWidth);
  bool flat = true;
  bool reachesBand = false;
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const Segment s{{AxisToHz(preset, points[k].x), AxisToHz(preset, points[k].y)},
                    {AxisToHz(preset, points[k + 1].x), AxisToHz(preset, points[k + 1].y)}};
    if (s.from.y == s.to.y) continue;
    flat = false;
    if (std::isnan(s.from.y) || std::isnan(s.to.y)) continue;
    const double low = std::max(std::min(s.from.y, s.to.y), kMinOutputHz);
    const double high = std::max(s.from.y, s.to.y);
    const int first = static_cast<int>(std::lower_bound(f.begin(), f.end(), low) - f.begin());
    const int end = static_cast<int>(std::upper_bound(f.begin() + first, f.end(), high) - f.begin());
    if (first >= end) continue;
    reachesBand = true;
    if (SegmentFeedsSomeBin(s, f, first, end, binWidth)) return std::nullopt;
  }
  std::string reason;
  if (flat) {
    reason = "the curve is flat: every frequency goes to " + FormatHz(AxisToHz(preset, points[0].y));
  } else if (!reachesBand) {
    reason = "the curve sends no frequency into the band " + Band(sampleRate);
  } else {
    reason = "the curve takes every output " + Band(sampleRate) + " from an input below " +
             FormatHz(std::round(binWidth * 100.0) / 100.0) + " or from " +
             FormatHz(static_cast<double>(sampleRate) / 2.0) + " up";
  }
  return reason + RangeNote(preset, "x", preset.Left, preset.Right) +
         RangeNote(preset, "y", preset.Bottom, preset.Top);
}

}  // namespace veltrane::host
