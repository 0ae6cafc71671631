#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace veltrane::test {

using Channels = std::vector<std::vector<float>>;

inline std::vector<float> Noise(std::size_t count, unsigned seed, float level = 0.5f) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> sample(-level, level);
  std::vector<float> out(count);
  for (float& s : out) s = sample(random);
  return out;
}

// Three sines, none on a bin centre.
inline std::vector<float> Tones(std::size_t count) {
  std::vector<float> out(count);
  for (std::size_t n = 0; n < count; ++n) {
    out[n] = static_cast<float>(0.3 * std::sin(n * 0.05) + 0.2 * std::sin(n * 0.31 + 1.0) +
                                0.1 * std::sin(n * 1.7));
  }
  return out;
}

// How the output of a stream relates to its input once the stream has settled: the lag of the
// cross-correlation peak (searched up to maxLag), and at the expected delay the least-squares gain and
// the largest deviation from gain times the delayed input.
struct DelayMeasure {
  int bestLag = -1;
  double gain = 0.0;
  double maxError = 0.0;
};

inline DelayMeasure MeasureDelay(const std::vector<float>& in, const std::vector<float>& out, int delay,
                                 int maxLag = 6000, std::size_t settled = 8192) {
  DelayMeasure m;
  double best = -1.0;
  for (int lag = 0; lag < maxLag; ++lag) {
    double sum = 0.0;
    for (std::size_t n = settled; n < out.size(); ++n) sum += static_cast<double>(out[n]) * in[n - lag];
    if (sum > best) {
      best = sum;
      m.bestLag = lag;
    }
  }
  double cross = 0.0;
  double power = 0.0;
  for (std::size_t n = settled; n < out.size(); ++n) {
    cross += static_cast<double>(out[n]) * in[n - delay];
    power += static_cast<double>(in[n - delay]) * in[n - delay];
  }
  m.gain = cross / power;
  for (std::size_t n = settled; n < out.size(); ++n) {
    m.maxError = std::max(m.maxError, std::fabs(out[n] - m.gain * in[n - delay]));
  }
  return m;
}

}  // namespace veltrane::test
