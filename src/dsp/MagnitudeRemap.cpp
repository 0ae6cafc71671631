#include "dsp/MagnitudeRemap.h"

#include <algorithm>
#include <cmath>

namespace veltrane::dsp {

namespace {

// Applies source bin j to output bin i: its own magnitude when j is i, otherwise, when j is a strict
// local peak of M, sqrt(2) times the peak at i and the peak's flanks added by power at i - 1 and i + 1.
// Squares and sums in single precision, square roots in double, results stored as floats.
void ApplySourceBin(const float* M, float* G, int i, int j, int binCount) noexcept {
  if (!SourceBinCanContribute(i, j, binCount)) return;
  if (j == i) {
    G[i] = M[i];
    return;
  }
  if (!(M[j] > M[j - 1] && M[j] > M[j + 1])) return;
  G[i] = M[j];
  G[i] = static_cast<float>(std::sqrt(static_cast<double>(G[i] * G[i] + M[j] * M[j])));
  G[i - 1] = static_cast<float>(std::sqrt(static_cast<double>(G[i - 1] * G[i - 1] + M[j - 1] * M[j - 1])));
  G[i + 1] = static_cast<float>(std::sqrt(static_cast<double>(G[i + 1] * G[i + 1] + M[j + 1] * M[j + 1])));
}

}  // namespace

bool FindNextSourceFrequency(const CurvePoint* points, std::uint16_t count, double& source, double f,
                             int& cursor) noexcept {
  while (cursor < static_cast<int>(count) - 1) {
    const double a = points[cursor].yLinear;
    const double b = points[cursor + 1].yLinear;
    if (SpanHolds(a, b, f)) {
      source = InterpolateSource(points[cursor], points[cursor + 1], f);
      ++cursor;
      return true;
    }
    ++cursor;
  }
  return false;
}

int SourceBinOf(double source, double binWidth) noexcept {
  const double quotient = source / binWidth;
  if (!(quotient > -2147483649.0 && quotient < 2147483648.0)) return -1;
  return static_cast<int>(quotient);
}

void OutputBinFrequencies(double binWidth, int count, double* frequencies) noexcept {
  double f = 0.0;
  for (int i = 0; i < count; ++i) {
    frequencies[i] = f;
    f = f + binWidth;
  }
}

void RemapMagnitudesDirect(const CurvePoint* points, std::uint16_t count, double binWidth, int binCount,
                           const float* M, float* G, int segmentBound) noexcept {
  std::fill(G, G + binCount, 0.0f);
  double f = 0.0;
  for (int i = 0; i < binCount - 1; ++i) {
    if (f >= kMinRemapFrequency) {
      int holding = 0;
      for (int k = 0; k + 1 < static_cast<int>(count); ++k)
        holding += SpanHolds(points[k].yLinear, points[k + 1].yLinear, f) ? 1 : 0;
      int cursor = 0;
      double source = 0.0;
      while (FindNextSourceFrequency(points, count, source, f, cursor)) {
        if (holding-- > segmentBound) continue;
        ApplySourceBin(M, G, i, SourceBinOf(source, binWidth), binCount);
      }
    }
    f = f + binWidth;
  }
}

}  // namespace veltrane::dsp
