#pragma once

#include <cstdint>

#include "graph/CurvePoint.h"

namespace veltrane::dsp {

// Output bins below this frequency receive no magnitude of their own.
inline constexpr double kMinRemapFrequency = 30.0;

// The input frequency at output frequency f on the segment from p0 to p1.
inline double InterpolateSource(const CurvePoint& p0, const CurvePoint& p1, double f) noexcept {
  return (p1.xLinear - p0.xLinear) * (f - p0.yLinear) / (p1.yLinear - p0.yLinear) + p0.xLinear;
}

// Finds, from segment `cursor` on, the next segment of the curve whose Y span holds f (both ends
// included, either direction), sets `source` to the input frequency interpolated on it and moves the
// cursor past it. False when no further segment holds f.
bool FindNextSourceFrequency(const CurvePoint* points, std::uint16_t count, double& source, double f,
                             int& cursor) noexcept;

// The source bin of an input frequency: truncated toward zero; a quotient that is not a number or
// lies outside the 32-bit signed range gives -1.
int SourceBinOf(double source, double binWidth) noexcept;

// frequencies[i] = i * binWidth, accumulated by repeated addition as the scan does, for `count` bins.
void OutputBinFrequencies(double binWidth, int count, double* frequencies) noexcept;

// Whether source bin j can ever give output bin i a magnitude, whatever the spectrum. The first and
// the last bin lack a neighbour for the peak test and are never peaks.
inline bool SourceBinCanContribute(int i, int j, int binCount) noexcept {
  return j == i || (j >= 1 && j <= binCount - 2);
}

// The direct remap: G (binCount floats) is cleared, then every output bin scans every segment of the
// curve from the first. Slow (bins x segments) but the plain statement of the rule.
void RemapMagnitudesDirect(const CurvePoint* points, std::uint16_t count, double binWidth, int binCount,
                           const float* M, float* G) noexcept;

}  // namespace veltrane::dsp
