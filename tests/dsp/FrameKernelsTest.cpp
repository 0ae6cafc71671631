#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace veltrane::dsp
