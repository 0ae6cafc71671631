#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "EngineTestSupport.h"
#include "dsp/FrameKernels.h"

namespace veltrane::dsp {
namespace {

constexpr int kBins = 64;

// Spectra whose parts are ordinary, zero, signed zero, tiny (squares underflow), huge (squares
// overflow), infinite and not a number.
std::vector<float> AwkwardSpectrum() {
  const float special[] = {0.0f,
                           -0.0f,
                           1e-30f,
                           -3e-42f,
                           2e19f,
                           -7e30f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           1.0f,
                           -0.5f};
  std::mt19937 random(2);
  std::vector<float> spectrum(2 * kBins);
  for (std::size_t k = 0; k < spectrum.size(); ++k) {
    spectrum[k] = k % 3 == 0 ? special[(k / 3) % std::size(special)]
                             : std::uniform_real_distribution<float>(-100.0f, 100.0f)(random);
  }
  // The first block holds only finite parts, with magnitudes zero (also by underflow), infinite by
  // overflow and ordinary: with G zero there it is rephased without division.
  const float finite[] = {0.0f,  0.0f,   -0.0f, 0.0f, 1e-30f, 0.0f,  -3e-42f, 5.0f,
                          2e19f, -7e30f, -0.5f, 1.0f, 3.0f,   -4.0f, -0.0f,   -2.0f};
  std::copy(std::begin(finite), std::end(finite), spectrum.begin());
  return spectrum;
}

// The kernels against the plain statements, bit for bit (NaNs compared as NaNs), signed zeros
// included.
TEST(FrameKernels, MagnitudesAndRephaseEqualThePlainLoopsOnEveryInstructionSet) {
  const std::vector<float> spectrum = AwkwardSpectrum();
  std::vector<float> M(kBins);
  std::vector<float> G(kBins);
  for (int k = 0; k < kBins; ++k) {
    const float re = spectrum[2 * k];
    const float im = spectrum[2 * k + 1];
    M[k] = std::sqrt(re * re + im * im);
    // Two whole blocks of zero gains, one of them with a negative zero, then a zero now and then.
    G[k] = k < 2 * kKernelBlock ? (k % 5 == 3 ? -0.0f : 0.0f)
                                : (k % 4 == 0 ? 0.0f : static_cast<float>(k) * 0.37f);
  }
  std::vector<float> rephased(2 * kBins);
  for (int k = 0; k < 2 * kBins; ++k) {
    const float m = M[k / 2];
    rephased[k] = (m == 0.0f ? 0.0f : spectrum[k] / m) * G[k / 2];
  }
  const auto same = [](float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
  };
  for (const FrameKernels* kernels : test::KernelSets()) {
    std::vector<float> magnitudes(kBins, -1.0f);
    std::vector<float> output(2 * kBins, -1.0f);
    kernels->magnitudes(spectrum.data(), magnitudes.data(), kBins / kKernelBlock);
    kernels->rephase(spectrum.data(), M.data(), G.data(), output.data(), kBins / kKernelBlock);
    for (int k = 0; k < kBins; ++k) ASSERT_TRUE(same(magnitudes[k], M[k])) << k;
    for (int k = 0; k < 2 * kBins; ++k) ASSERT_TRUE(same(output[k], rephased[k])) << k;
  }
}

// The coherent sound's peaks and troughs, on magnitudes of a few levels so that plateaus and zeros
// are common, against the plain rule: a peak rises from the bin below and does not rise to the one
// above, a trough the other way round.
TEST(FrameKernels, CoherentExtremaEqualThePlainRuleOnEveryInstructionSet) {
  constexpr int kWords = 192 / kBinsPerWord;
  constexpr int kCount = kBinsPerWord * kWords - 5;  // the last bins of the last word are zeros
  std::mt19937 random(7);
  std::vector<float> padded(kKernelBlock + kBinsPerWord * kWords + kKernelBlock, 0.0f);
  float* M = padded.data() + kKernelBlock;
  for (int k = 0; k < kCount; ++k) M[k] = static_cast<float>(random() % 4);
  for (const FrameKernels* kernels : test::KernelSets()) {
    std::vector<BinWord> peaks(kWords, ~BinWord{0});
    std::vector<BinWord> troughs(kWords, ~BinWord{0});
    kernels->coherentExtrema(M, kWords, peaks.data(), troughs.data());
    for (int k = 0; k < kBinsPerWord * kWords; ++k) {
      const bool rises = M[k] > M[k - 1];
      const bool risesNext = M[k + 1] > M[k];
      ASSERT_EQ((peaks[k / kBinsPerWord] >> (k % kBinsPerWord)) & 1, rises && !risesNext ? 1u : 0u) << k;
      ASSERT_EQ((troughs[k / kBinsPerWord] >> (k % kBinsPerWord)) & 1, !rises && risesNext ? 1u : 0u) << k;
    }
  }
}

// The coherent sound's regions moved into the output bins against the plain loop over their bins:
// regions one bin wide to wider than a block, moved up and down so that they overlap, leave gaps and
// reach past the bins that can be targets, and some not moved at all.
TEST(FrameKernels, CoherentMovesEqualThePlainLoopOnEveryInstructionSet) {
  constexpr int kBins = 160;
  constexpr int kFirstBin = 3;
  constexpr int kLastBin = kBins - 1;
  std::mt19937 random(8);
  std::uniform_real_distribution<float> value(-10.0f, 10.0f);
  std::vector<float> X(2 * (kBins + kKernelBlock), 0.0f);
  std::vector<float> M(kBins + kKernelBlock, 0.0f);
  for (int k = 0; k < kBins; ++k) {
    X[2 * k] = value(random);
    X[2 * k + 1] = value(random);
    M[k] = k % 9 == 4 ? 0.0f : std::sqrt(X[2 * k] * X[2 * k] + X[2 * k + 1] * X[2 * k + 1]);
  }
  std::vector<std::int32_t> start = {0};
  while (start.back() < kBins)
    start.push_back(std::min(kBins, start.back() + 1 + static_cast<int>(random() % 19)));
  const int count = static_cast<int>(start.size()) - 1;
  std::vector<float> shift(count);
  std::vector<float> turnRe(count);
  std::vector<float> turnIm(count);
  for (int n = 0; n < count; ++n) {
    shift[n] = static_cast<float>(static_cast<int>(random() % 25) - 12);
    const float angle = value(random);
    turnRe[n] = n % 7 == 3 ? 0.0f : std::cos(angle);
    turnIm[n] = n % 7 == 3 ? 0.0f : std::sin(angle);
  }
  std::vector<float> P(kBins, 0.0f);
  std::vector<float> S(kBins, 0.0f);
  std::vector<float> U(2 * kBins, 0.0f);
  // Every eighth region of 64 in a pass, as the kernel takes them.
  std::vector<int> order;
  for (int group = 0; group < count; group += 64) {
    for (int pass = group; pass < group + 8; ++pass) {
      for (int n = pass; n < std::min(group + 64, count); n += 8) order.push_back(n);
    }
  }
  for (const int n : order) {
    if (turnRe[n] == 0.0f && turnIm[n] == 0.0f) continue;
    const auto by = static_cast<int>(shift[n]);
    for (int j = std::max(start[n], kFirstBin - by); j < std::min(start[n + 1], kLastBin - by); ++j) {
      const int b = j + by;
      P[b] += M[j] * M[j];
      if (M[j] > S[b]) {
        S[b] = M[j];
        U[2 * b] = X[2 * j] * turnRe[n] - X[2 * j + 1] * turnIm[n];
        U[2 * b + 1] = X[2 * j] * turnIm[n] + X[2 * j + 1] * turnRe[n];
      }
    }
  }
  for (const FrameKernels* kernels : test::KernelSets()) {
    std::vector<float> power(kBins + kKernelBlock, 0.0f);
    std::vector<float> strongest(kBins + kKernelBlock, 0.0f);
    std::vector<float> values(2 * (kBins + kKernelBlock), 0.0f);
    kernels->coherentMoves(CoherentMoves{.count = count,
                                         .start = start.data(),
                                         .shift = shift.data(),
                                         .turnRe = turnRe.data(),
                                         .turnIm = turnIm.data(),
                                         .firstBin = kFirstBin,
                                         .lastBin = kLastBin,
                                         .X = X.data(),
                                         .M = M.data(),
                                         .P = power.data(),
                                         .S = strongest.data(),
                                         .U = values.data()});
    for (int b = 0; b < kBins; ++b) {
      ASSERT_EQ(std::memcmp(&power[b], &P[b], sizeof(float)), 0) << b;
      ASSERT_EQ(std::memcmp(&strongest[b], &S[b], sizeof(float)), 0) << b;
      // The value counts only where something landed.
      if (S[b] > 0.0f) {
        ASSERT_EQ(std::memcmp(&values[2 * b], &U[2 * b], 2 * sizeof(float)), 0) << b;
      }
    }
  }
}

}  // namespace
}  // namespace veltrane::dsp
