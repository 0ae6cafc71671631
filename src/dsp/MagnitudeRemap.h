#pragma once

#include <cstdint>

#include "curve/CurvePoint.h"

namespace veltrane::dsp {

// Output bins below this frequency receive no magnitude of their own.
inline constexpr double kMinRemapFrequency = 30.0;

// The most segments that give one output bin its sources: where more hold its frequency, only the last
// ones in the curve's order do, since the scan applies them last and they decide the bin's own
// magnitude; the earlier ones and the flanks they would add are left out. A curve with no more than
// this many segments over any one frequency keeps the scan's bits. The bound keeps a frame's cost
// within reach for every curve the map can hold: with every bin at the bound a hop costs about 1.9
// times (AVX2) to 2.4 times (SSE2) the hop of a monotone curve, where 12 would cost 3.1 times on SSE2.
inline constexpr int kMaxSegmentsPerBin = 8;

// The input frequency at output frequency f on the segment from p0 to p1.
inline double InterpolateSource(const CurvePoint& p0, const CurvePoint& p1, double f) noexcept {
  return (p1.xLinear - p0.xLinear) * (f - p0.yLinear) / (p1.yLinear - p0.yLinear) + p0.xLinear;
}

// Whether the Y span from a to b holds f, both ends included, in either direction.
inline bool SpanHolds(double a, double b, double f) noexcept {
  return (b >= f && f >= a) || (f >= b && a >= f);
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
// curve from the first, applying the last `segmentBound` of those that hold its frequency. Slow (bins x
// segments) but the plain statement of the rule; with a bound of at least the number of segments it
// is the scan without a bound.
void RemapMagnitudesDirect(const CurvePoint* points, std::uint16_t count, double binWidth, int binCount,
                           const float* M, float* G, int segmentBound = kMaxSegmentsPerBin) noexcept;

}  // namespace veltrane::dsp
