#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "graph/CGraphDataMgr.h"
#include "graph/CurvePoint.h"
#include "graph/PointArrayBlock.h"

namespace veltrane::bench {

// A monotone curve of `count` points from (10, 10) bending down to (22050, 17642): every output bin
// draws from another bin, so each frame really moves peaks.
inline std::vector<CurvePoint> MonotoneCurve(int count) {
  std::vector<CurvePoint> curve;
  for (int k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / (count - 1);
    curve.push_back({10.0 + 22040.0 * t, 10.0 + 17632.0 * std::pow(t, 1.3)});
  }
  return curve;
}

// The curve into the map, on linear axes that just hold it.
inline void LoadCurve(CGraphDataMgr& map, const std::vector<CurvePoint>& curve) {
  map.SetScaleFlags(false, false);
  const auto [low, high] = std::minmax_element(
      curve.begin(), curve.end(), [](const auto& a, const auto& b) { return a.yLinear < b.yLinear; });
  map.SetRange(curve.front().xLinear, curve.back().xLinear, low->yLinear, high->yLinear);
  PointArrayBlock block;
  block.Resize(curve.size());
  for (std::size_t k = 0; k < curve.size(); ++k) block.At(k) = {curve[k].xLinear, curve[k].yLinear};
  map.ImportPoints(block);
}

// Uniform noise from -0.5 to 0.5.
inline std::vector<float> Noise(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
  std::vector<float> out(count);
  for (float& s : out) s = sample(random);
  return out;
}

}  // namespace veltrane::bench
