/*
 * Checks RemapSpectrum, which moves the magnitudes of one interleaved complex spectrum along a
 * curve while an output bin keeps the phase the input has at that same bin. RemapFixture gives an
 * engine a curve and a sample rate and runs the remap on seeded noise or on silence. One test
 * compares the result bit for bit with LiteralRemap, which builds it from separate steps; the
 * others check chosen bins against values worked out by hand, including the cases whose output
 * must be silent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "EngineTestSupport.h"
#include "dsp/MagnitudeRemap.h"

namespace {

using veltrane::test::kIdentityCurve;
using veltrane::test::SetCurve;

// A real transform of 4096 points has 4096 / 2 + 1 = 2049 bins, from 0 Hz to half the rate.
constexpr int kBins = 2049;

// A spectrum in the engine's format: random bins, real ends.
std::vector<float> RandomSpectrum(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  std::vector<float> X(2 * kBins);
  for (float& v : X) v = value(random);
  // The spectrum of a real signal has no imaginary part in its first and last bins; the last one's
  // is at index 2 * 2049 - 1 = 4097.
  X[1] = 0.0f;
  X[2 * kBins - 1] = 0.0f;
  return X;
}

std::complex<float> Bin(const std::vector<float>& spectrum, int k) {
  return {spectrum[2 * k], spectrum[2 * k + 1]};
}

// An instance streaming at `rate` whose audio-side curve is `curve`.
struct RemapFixture {
  RemapFixture(const std::vector<CurvePoint>& curve, std::int32_t rate) {
    SetCurve(instance.map, curve);
    instance.stream.SetUpStream(rate, 1, 2, 4096, 4);
  }
  std::vector<float> Remap(const std::vector<float>& X) {
    // Filled with -7 so that a bin left unwritten shows up instead of passing for silence.
    std::vector<float> Y(2 * kBins, -7.0f);
    instance.stream.RemapSpectrum(X.data(), Y.data());
    return Y;
  }
  veltrane::test::Engine instance;
};

// The remap as stated, step by step: unit phase factors, the direct scan, the product.
std::vector<float> LiteralRemap(const std::vector<float>& X, const std::vector<CurvePoint>& curve,
                                double binWidth) {
  std::vector<float> Y(2 * kBins, 0.0f);
  std::vector<float> G(kBins, 0.0f);
  std::vector<float> M(kBins);
  for (int k = 0; k < kBins; ++k) M[k] = std::sqrt(X[2 * k] * X[2 * k] + X[2 * k + 1] * X[2 * k + 1]);
  Y = X;
  for (int k = 0; k < kBins; ++k) {
    // A bin without magnitude has no direction: dividing would give 0 / 0, and the NaN would
    // survive the product with G.
    if (M[k] == 0.0f) {
      Y[2 * k + 1] = 0.0f;
      Y[2 * k] = 0.0f;
    } else {
      Y[2 * k + 1] /= M[k];
      Y[2 * k] /= M[k];
    }
  }
  veltrane::dsp::RemapMagnitudesDirect(curve.data(), static_cast<std::uint16_t>(curve.size()), binWidth,
                                       kBins, M.data(), G.data());
  for (int k = 0; k < kBins; ++k) {
    Y[2 * k + 1] *= G[k];
    Y[2 * k] *= G[k];
  }
  return Y;
}

TEST(RemapSpectrum, BitIdenticalToTheLiteralSteps) {
  const std::vector<std::vector<CurvePoint>> curves = {
      kIdentityCurve,
      {{10, 10}, {2000, 8000}, {4000, 3000}, {9000, 12000}, {22050, 22050}},
      {{10, 5000}, {22050, 500}},
  };
  for (const auto& curve : curves) {
    RemapFixture fixture(curve, 48000);
    for (unsigned seed : {1u, 2u}) {
      std::vector<float> X = RandomSpectrum(seed);
      for (int k = 100; k < 140; ++k) X[2 * k] = X[2 * k + 1] = 0.0f;  // silent bins keep no phase
      const auto Y = fixture.Remap(X);
      const auto expected = LiteralRemap(X, curve, fixture.instance.stream.BinWidth());
      // Comparing bytes is stricter than comparing floats: it also tells -0 from 0.
      ASSERT_EQ(std::memcmp(Y.data(), expected.data(), Y.size() * sizeof(float)), 0) << curve.size();
    }
  }
}

TEST(RemapSpectrum, IdentityCurveReturnsEveryBinFrom30HzToBelowHalfTheRate) {
  RemapFixture fixture(kIdentityCurve, 44100);
  const auto X = RandomSpectrum(3);
  const auto Y = fixture.Remap(X);
  // A bin is 44100 / 4096 = 10.77 Hz wide, so bin 2 at 21.5 Hz is under the 30 Hz floor and bin 3
  // at 32.3 Hz is the first above it. Bin 2048 lies exactly at half the rate and stays silent too.
  for (int k : {0, 1, 2, kBins - 1}) EXPECT_EQ(Bin(Y, k), std::complex<float>()) << k;
  for (int k = 3; k < kBins - 1; ++k) {
    ASSERT_NEAR(Y[2 * k], X[2 * k], 1e-5f) << k;
    ASSERT_NEAR(Y[2 * k + 1], X[2 * k + 1], 1e-5f) << k;
  }
}

TEST(RemapSpectrum, MovedPeakTakesSqrtTwoAndTheTargetPhaseWithItsFlanksBeside) {
  const double w = 44100.0 / 4096.0;
  // Only output bin 150 lies in the segment's Y span; its source is bin 100.
  RemapFixture fixture({{100.5 * w, 149.5 * w}, {100.5 * w, 150.5 * w}}, 44100);
  std::vector<float> X = RandomSpectrum(4);
  // The noise shrinks to magnitudes below 0.05, so bin 100, at sqrt(30 * 30 + 40 * 40) = 50,
  // towers over its neighbours.
  for (float& v : X) v *= 0.01f;
  X[200] = 30.0f;  // bin 100: a peak of magnitude 50
  X[201] = -40.0f;
  const auto Y = fixture.Remap(X);
  const auto target = Bin(Y, 150);
  EXPECT_NEAR(std::abs(target), 50.0f * std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(std::arg(target), std::arg(Bin(X, 150)), 1e-5);
  // The flanks move by the same 50 bins as the peak, 99 to 149 and 101 to 151, but without the
  // factor sqrt(2).
  for (int flank : {149, 151}) {
    const int source = flank - 50;
    EXPECT_NEAR(std::abs(Bin(Y, flank)), std::abs(Bin(X, source)), 1e-6) << flank;
    EXPECT_NEAR(std::arg(Bin(Y, flank)), std::arg(Bin(X, flank)), 1e-5) << flank;
  }
  for (int k = 0; k < kBins; ++k) {
    if (k < 149 || k > 151) {
      ASSERT_EQ(Bin(Y, k), std::complex<float>()) << k;
    }
  }
}

TEST(RemapSpectrum, DefaultCurveAt96kHzLeavesEverythingAbove22050HzSilent) {
  RemapFixture fixture(kIdentityCurve, 96000);
  const auto Y = fixture.Remap(RandomSpectrum(5));
  // A bin is 96000 / 4096 = 23.4375 Hz wide and 22050 / 23.4375 = 940.8, so bin 940 still sounds
  // and bin 941 is the first that must not.
  const int firstAbove = static_cast<int>(22050.0 / fixture.instance.stream.BinWidth()) + 1;
  EXPECT_NE(Bin(Y, firstAbove - 1), std::complex<float>());
  for (int k = firstAbove; k < kBins; ++k) ASSERT_EQ(Bin(Y, k), std::complex<float>()) << k;
}

TEST(RemapSpectrum, SilenceCases) {
  struct Case {
    const char* what;
    std::vector<CurvePoint> curve;
    std::int32_t rate;
    bool silentInput;
  };
  const Case cases[] = {
      {"zeros in", {{10, 10}, {3000, 20000}, {6000, 100}, {22050, 22050}}, 44100, true},
      {"Y span below 30 Hz", {{10, 10}, {22050, 29.9}}, 44100, false},
      {"one point", {{500, 500}}, 44100, false},
      {"sample rate 0", kIdentityCurve, 0, false},
  };
  for (const Case& c : cases) {
    RemapFixture fixture(c.curve, c.rate);
    const std::vector<float> X = c.silentInput ? std::vector<float>(2 * kBins, 0.0f) : RandomSpectrum(6);
    const auto Y = fixture.Remap(X);
    for (int k = 0; k < 2 * kBins; ++k) ASSERT_EQ(Y[k], 0.0f) << c.what << " at " << k;
  }
}

}  // namespace
