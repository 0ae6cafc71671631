/*
 * Pins down the scaling and layout of the real transform on 4096 samples: forward is unscaled, the
 * inverse divides by the length, and Magnitudes takes the root of each pair's summed squares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/AlignedBuffer.h"
#include "dsp/Fft.h"

namespace veltrane::dsp {
namespace {

constexpr int kOrder = 12;
constexpr int kLength = 1 << kOrder;

TEST(Fft, ForwardWritesUnscaledBinsWithRealEnds) {
  AlignedBuffer<float> samples;
  AlignedBuffer<float> frame;
  samples.Resize(kLength);
  // Bins 0 to 2048 take two floats each, 4098 in all, with bin k at 2k and 2k + 1.
  frame.Resize(kLength + 2);
  for (int n = 0; n < kLength; ++n) {
    samples[n] = 1.0f + static_cast<float>(std::cos(2 * std::numbers::pi * 5 * n / kLength) +
                                           std::sin(2 * std::numbers::pi * 9 * n / kLength));
  }
  const FftPlans& plans = FftPlansFor(kOrder);
  ForwardRealFft(plans, samples.data(), frame.data());
  EXPECT_NEAR(frame[0], kLength, 1e-2);  // DC
  EXPECT_EQ(frame[1], 0.0f);
  // A unit cosine splits between its bin and the mirrored one, leaving 4096 / 2 = 2048 in the real
  // part.
  EXPECT_NEAR(frame[2 * 5], kLength / 2, 1e-2);
  // A sine lands in the imaginary part, with a sign that depends on the transform's convention, so
  // only its size is checked.
  EXPECT_NEAR(std::fabs(frame[2 * 9 + 1]), kLength / 2, 1e-2);
  EXPECT_EQ(frame[kLength + 1], 0.0f);  // half the sample rate
  EXPECT_NEAR(frame[2 * 7], 0.0f, 1e-2);
  // A second request for the same order must return the same object, not a new one.
  EXPECT_EQ(&FftPlansFor(kOrder), &plans);
}

TEST(Fft, InverseUndoesForwardWithOneOverN) {
  AlignedBuffer<float> frame;
  AlignedBuffer<float> samples;
  frame.Resize(kLength + 2);
  samples.Resize(kLength);
  std::vector<float> input(kLength);
  for (int n = 0; n < kLength; ++n) input[n] = static_cast<float>(std::sin(n * 0.37) * 0.8 + (n % 7) * 0.01);
  std::copy(input.begin(), input.end(), samples.data());
  const FftPlans& plans = FftPlansFor(kOrder);
  ForwardRealFft(plans, samples.data(), frame.data());
  // Has to come before the inverse, which overwrites samples.
  for (int n = 0; n < kLength; ++n) ASSERT_EQ(samples[n], input[n]) << "input kept";
  InverseRealFft(plans, frame.data(), samples.data());
  for (int n = 0; n < kLength; ++n) ASSERT_NEAR(samples[n], input[n], 1e-5) << n;
}

TEST(Fft, MagnitudesOfComplexPairs) {
  const float spectrum[] = {3.0f, 4.0f, -5.0f, 12.0f, 0.0f, 0.0f};
  float magnitudes[3];
  Magnitudes(spectrum, magnitudes, 3);
  EXPECT_EQ(magnitudes[0], 5.0f);
  EXPECT_EQ(magnitudes[1], 13.0f);
  EXPECT_EQ(magnitudes[2], 0.0f);
}

}  // namespace
}  // namespace veltrane::dsp
