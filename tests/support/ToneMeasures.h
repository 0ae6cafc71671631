#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace veltrane::test {

// How well a processed sound carries its targets: the measures of the coherent sound's tests and of
// bench/quality, taken over the steady middle of a signal at sampleRate.
//   level: its power against the input's, in dB;
//   purity: the share of its energy within kPurityHz of a target frequency;
//   warble: the peak-to-trough, in dB, of the first target's magnitude from hop to hop;
//   pitch: the strongest frequency near the first target against the target, in cents.
struct ToneMeasures {
  double levelDb = 0.0;
  double purity = 0.0;
  double warbleDb = 0.0;
  double pitchCents = 0.0;
};

inline constexpr double kPurityHz = 20.0;

namespace measures {

// In place, radix 2; size a power of two.
inline void Fft(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
    std::vector<std::complex<double>> twiddles(length / 2);
    for (std::size_t k = 0; k < length / 2; ++k)
      twiddles[k] = std::polar(1.0, angle * static_cast<double>(k));
    for (std::size_t i = 0; i < n; i += length) {
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> w = twiddles[k];
        const std::complex<double> u = x[i + k];
        const std::complex<double> v = x[i + k + length / 2] * w;
        x[i + k] = u + v;
        x[i + k + length / 2] = u - v;
      }
    }
  }
}

// The power spectrum of `count` samples from `first` (count a power of two) under a four-term
// Blackman-Harris window, whose leakage (-92 dB) stays far below what is measured.
inline std::vector<double> PowerSpectrum(const std::vector<float>& signal, std::size_t first,
                                         std::size_t count) {
  std::vector<std::complex<double>> x(count);
  for (std::size_t n = 0; n < count; ++n) {
    const double t = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(count);
    const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    x[n] = w * signal[first + n];
  }
  Fft(x);
  std::vector<double> power(count / 2 + 1);
  for (std::size_t k = 0; k < power.size(); ++k) power[k] = std::norm(x[k]);
  return power;
}

inline double MeanSquare(const std::vector<float>& signal, std::size_t first, std::size_t count) {
  double sum = 0.0;
  for (std::size_t n = first; n < first + count; ++n) sum += static_cast<double>(signal[n]) * signal[n];
  return sum / static_cast<double>(count);
}

// |Σ x[n] w[n] e^(-iωn)| over a Hann window of `length` samples from `first`.
inline double MagnitudeAt(const std::vector<float>& signal, std::size_t first, std::size_t length,
                          double omega) {
  // The window and the phasor by rotation: no trigonometry per sample.
  const std::complex<double> step = std::polar(1.0, -omega);
  const std::complex<double> windowStep =
      std::polar(1.0, 2.0 * std::numbers::pi / static_cast<double>(length));
  std::complex<double> phasor = 1.0;
  std::complex<double> windowPhasor = 1.0;
  std::complex<double> sum = 0.0;
  for (std::size_t n = 0; n < length; ++n) {
    sum += (0.5 - 0.5 * windowPhasor.real()) * static_cast<double>(signal[first + n]) * phasor;
    phasor *= step;
    windowPhasor *= windowStep;
  }
  return std::abs(sum);
}

}  // namespace measures

// The measures of `output` against `input` over the 65536 samples from `first` (both aligned: output
// sample n carries input sample n).
inline ToneMeasures MeasureTones(const std::vector<float>& input, const std::vector<float>& output,
                                 const std::vector<double>& targets, double sampleRate, std::size_t first) {
  constexpr std::size_t kCount = 65536;
  ToneMeasures m;
  const double in = measures::MeanSquare(input, first, kCount);
  const double out = measures::MeanSquare(output, first, kCount);
  m.levelDb = 10.0 * std::log10(out / in);
  const std::vector<double> power = measures::PowerSpectrum(output, first, kCount);
  const double binHz = sampleRate / static_cast<double>(kCount);
  double total = 0.0;
  double onTargetEnergy = 0.0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    total += power[k];
    const double f = static_cast<double>(k) * binHz;
    const bool onTarget = std::any_of(targets.begin(), targets.end(),
                                      [&](double target) { return std::fabs(f - target) <= kPurityHz; });
    onTargetEnergy += onTarget ? power[k] : 0.0;
  }
  m.purity = total > 0.0 ? onTargetEnergy / total : 0.0;
  // The strongest bin within 50 Hz of the first target, refined by a parabola through its log powers.
  const auto low = static_cast<std::size_t>(std::max(1.0, (targets[0] - 50.0) / binHz));
  const auto high = std::min(power.size() - 2, static_cast<std::size_t>((targets[0] + 50.0) / binHz));
  std::size_t peak = low;
  for (std::size_t k = low; k <= high; ++k) peak = power[k] > power[peak] ? k : peak;
  const double a = std::log(power[peak - 1] + 1e-300);
  const double b = std::log(power[peak] + 1e-300);
  const double c = std::log(power[peak + 1] + 1e-300);
  const double offset = a - 2 * b + c < 0.0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
  m.pitchCents = 1200.0 * std::log2((static_cast<double>(peak) + offset) * binHz / targets[0]);
  // Hop to hop: windows of 2048 samples, 512 apart.
  const double omega = 2.0 * std::numbers::pi * targets[0] / sampleRate;
  double lowest = 1e300;
  double highest = 0.0;
  for (std::size_t at = first; at + 2048 <= first + kCount; at += 512) {
    const double v = measures::MagnitudeAt(output, at, 2048, omega);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  m.warbleDb = 20.0 * std::log10(highest / std::max(lowest, 1e-300));
  return m;
}

// How far each click's energy spreads in time: for every click (output positions), the time in ms
// between 5 % and 95 % of the energy within 30 ms either side; the median over the clicks.
inline double ClickSmearMs(const std::vector<float>& output, const std::vector<std::size_t>& clicks,
                           double sampleRate) {
  const auto reach = static_cast<std::size_t>(0.030 * sampleRate);
  std::vector<double> widths;
  for (const std::size_t click : clicks) {
    if (click < reach || click + reach > output.size()) continue;
    std::vector<double> cumulative;
    double sum = 0.0;
    for (std::size_t n = click - reach; n < click + reach; ++n) {
      sum += static_cast<double>(output[n]) * output[n];
      cumulative.push_back(sum);
    }
    if (sum <= 0.0) continue;
    const auto at = [&](double share) {
      return static_cast<double>(std::lower_bound(cumulative.begin(), cumulative.end(), share * sum) -
                                 cumulative.begin());
    };
    widths.push_back((at(0.95) - at(0.05)) * 1000.0 / sampleRate);
  }
  if (widths.empty()) return 0.0;
  std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
  return widths[widths.size() / 2];
}

}  // namespace veltrane::test
