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
    // The coherent sound's view: the same magnitudes, the parts apart, the energy in partial sums.
    std::vector<float> coherent(kBins, -1.0f);
    std::vector<float> parts[2] = {std::vector<float>(kBins), std::vector<float>(kBins)};
    float energy[kKernelBlock] = {1.0f};
    kernels->coherentSpectrum(spectrum.data(), coherent.data(), parts[0].data(), parts[1].data(), energy,
                              kBins / kKernelBlock);
    float sums[kKernelBlock] = {1.0f};
    for (int k = 0; k < kBins; ++k) {
      ASSERT_TRUE(same(coherent[k], M[k])) << k;
      ASSERT_TRUE(same(parts[0][k], spectrum[2 * k]) && same(parts[1][k], spectrum[2 * k + 1])) << k;
      sums[k % kKernelBlock] += M[k] * M[k];
    }
    for (int i = 0; i < kKernelBlock; ++i) ASSERT_TRUE(same(energy[i], sums[i])) << i;
    for (int k = 0; k < 2 * kBins; ++k) ASSERT_TRUE(same(output[k], rephased[k])) << k;
  }
}

// The coherent sound's peaks and troughs, on magnitudes of a few levels so that plateaus and zeros
// are common, against the plain rule: a peak rises from the bin below and does not rise to the one
// above, a trough the other way round.
TEST(FrameKernels, CoherentExtremaEqualThePlainRuleOnEveryInstructionSet) {
  constexpr int kBlocks = 24;
  constexpr int kCount = kBlocks * kKernelBlock - 5;  // the last bins of the last block are zeros
  std::mt19937 random(7);
  std::vector<float> padded(kKernelBlock + kBlocks * kKernelBlock + kKernelBlock, 0.0f);
  float* M = padded.data() + kKernelBlock;
  for (int k = 0; k < kCount; ++k) M[k] = static_cast<float>(random() % 4);
  std::vector<std::int32_t> peaks;
  std::vector<std::int32_t> troughs;
  for (int k = 0; k < kBlocks * kKernelBlock; ++k) {
    const bool rises = M[k] > M[k - 1];
    const bool risesNext = M[k + 1] > M[k];
    if (rises && !risesNext) peaks.push_back(k);
    if (!rises && risesNext) troughs.push_back(k);
  }
  for (const FrameKernels* kernels : test::KernelSets()) {
    // As many as there are bins, and what is written past the end.
    std::vector<std::int32_t> peakList((kBlocks + 1) * kKernelBlock, -1);
    std::vector<std::int32_t> troughList((kBlocks + 1) * kKernelBlock, -1);
    int counts[2] = {-1, -1};
    kernels->coherentExtrema(M, kBlocks, peakList.data(), troughList.data(), counts);
    peakList.resize(counts[0]);
    troughList.resize(counts[1]);
    EXPECT_EQ(peakList, peaks);
    EXPECT_EQ(troughList, troughs);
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
  std::vector<float> re(kBins + kKernelBlock, 0.0f);
  std::vector<float> im(kBins + kKernelBlock, 0.0f);
  std::vector<float> M(kBins + kKernelBlock, 0.0f);
  for (int k = 0; k < kBins; ++k) {
    re[k] = value(random);
    im[k] = value(random);
    M[k] = k % 9 == 4 ? 0.0f : std::sqrt(re[k] * re[k] + im[k] * im[k]);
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
    turnRe[n] = std::cos(angle);
    turnIm[n] = std::sin(angle);
  }
  std::vector<float> P(kBins, 0.0f);
  std::vector<float> S(kBins, 0.0f);
  std::vector<float> Ure(kBins, 0.0f);
  std::vector<float> Uim(kBins, 0.0f);
  // Every eighth region of 64 in a pass, as the kernel takes them.
  std::vector<int> order;
  for (int group = 0; group < count; group += 64) {
    for (int pass = group; pass < group + 8; ++pass) {
      for (int n = pass; n < std::min(group + 64, count); n += 8) order.push_back(n);
    }
  }
  // The bins of each region whose targets lie in [kFirstBin, kLastBin); none of every seventh.
  std::vector<std::int32_t> first(count);
  std::vector<std::int32_t> end(count);
  for (int n = 0; n < count; ++n) {
    const auto by = static_cast<int>(shift[n]);
    first[n] = std::max(start[n], kFirstBin - by);
    end[n] = n % 7 == 3 ? first[n] : std::min(start[n + 1], kLastBin - by);
  }
  for (const int n : order) {
    const auto by = static_cast<int>(shift[n]);
    for (int j = first[n]; j < end[n]; ++j) {
      const int b = j + by;
      P[b] += M[j] * M[j];
      if (M[j] > S[b]) {
        S[b] = M[j];
        Ure[b] = re[j] * turnRe[n] - im[j] * turnIm[n];
        Uim[b] = im[j] * turnRe[n] + re[j] * turnIm[n];
      }
    }
  }
  // Laid out as the kernel reads them, in blocks of arrays `stride` floats apart.
  constexpr int kStride = kBins + kKernelBlock + 3;
  std::vector<float> regions(9 * kStride, 0.0f);
  for (int n = 0; n < count; ++n) {
    std::memcpy(&regions[CoherentMoves::kFirst * kStride + n], &first[n], sizeof(float));
    std::memcpy(&regions[CoherentMoves::kEnd * kStride + n], &end[n], sizeof(float));
    regions[CoherentMoves::kShift * kStride + n] = shift[n];
    regions[CoherentMoves::kTurnRe * kStride + n] = turnRe[n];
    regions[CoherentMoves::kTurnIm * kStride + n] = turnIm[n];
  }
  std::vector<float> bins(3 * kStride, 0.0f);
  std::copy(re.begin(), re.end(), bins.begin() + CoherentMoves::kRe * kStride);
  std::copy(im.begin(), im.end(), bins.begin() + CoherentMoves::kIm * kStride);
  std::copy(M.begin(), M.end(), bins.begin() + CoherentMoves::kM * kStride);
  for (const FrameKernels* kernels : test::KernelSets()) {
    std::vector<float> landed(5 * kStride, 0.0f);
    kernels->coherentMoves(CoherentMoves{.count = count,
                                         .stride = kStride * sizeof(float),
                                         .regions = regions.data(),
                                         .bins = bins.data(),
                                         .landed = landed.data()});
    const float* power = &landed[CoherentMoves::kP * kStride];
    const float* strongest = &landed[CoherentMoves::kS * kStride];
    const float* valueRe = &landed[CoherentMoves::kUre * kStride];
    const float* valueIm = &landed[CoherentMoves::kUim * kStride];
    for (int b = 0; b < kBins; ++b) {
      ASSERT_EQ(std::memcmp(&power[b], &P[b], sizeof(float)), 0) << b;
      ASSERT_EQ(std::memcmp(&strongest[b], &S[b], sizeof(float)), 0) << b;
      // The value counts only where something landed.
      if (S[b] > 0.0f) {
        ASSERT_EQ(std::memcmp(&valueRe[b], &Ure[b], sizeof(float)), 0) << b;
        ASSERT_EQ(std::memcmp(&valueIm[b], &Uim[b], sizeof(float)), 0) << b;
      }
    }
  }
}

// The coherent peaks' kernel gives the same bits on every instruction set, its last peaks taken one at
// a time included: frames carried on and fresh, peaks landing, reaching past the output bins and where
// the curve maps nothing, with nothing there to carry on from now and then.
TEST(FrameKernels, CoherentPeaksAreTheSameOnEveryInstructionSet) {
  constexpr int kBins = 67;
  constexpr int kCount = 21;  // two vectors of eight and five more, or five vectors of four and one
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-10.0f, 10.0f);
  const auto spectrum = [&] {
    std::vector<float> x(2 * kBins);
    for (float& v : x) v = value(random);
    return x;
  };
  const std::vector<float> X = spectrum();
  const std::vector<float> previousInput = spectrum();
  std::vector<float> previousOutput = spectrum();
  for (int k = 0; k < kBins; k += 5) previousOutput[2 * k] = previousOutput[2 * k + 1] = 0.0f;
  std::vector<std::int32_t> bins;
  std::vector<std::int32_t> start = {0};
  for (int n = 0; n < kCount; ++n) {
    bins.push_back(1 + 3 * n);
    start.push_back(3 + 3 * n);
  }
  start.back() = kBins;
  // Steps of a quarter bin from bin 0 to the last; nothing mapped above 12 bins, a stretch beyond.
  const int steps = (kBins - 1) * 4 + 1;
  std::vector<float> curve(steps + 2, std::numeric_limits<float>::quiet_NaN());
  for (int i = 0; i < steps; ++i) curve[i] = i < 48 ? -1.0f : i < 200 ? 1.3f * i / 4.0f : i / 4.0f - 2.6f;
  for (const bool fresh : {false, true}) {
    std::vector<std::vector<float>> first;
    for (const FrameKernels* kernels : test::KernelSets()) {
      std::vector<std::vector<float>> lanes(9, std::vector<float>(kCount, -7.0f));
      std::vector<std::int32_t> from(kCount, -7);
      std::vector<std::int32_t> end(kCount, -7);
      kernels->coherentPeaks(CoherentPeaks{.count = kCount,
                                           .bin = bins.data(),
                                           .start = start.data(),
                                           .X = X.data(),
                                           .previousInput = previousInput.data(),
                                           .previousOutput = previousOutput.data(),
                                           .curve = {.steps = curve.data(),
                                                     .perBin = 4.0f,
                                                     .end = static_cast<float>(steps - 1),
                                                     .none = steps},
                                           .lowest = 2.0f,
                                           .highest = static_cast<float>(kBins - 1),
                                           .perHop = 0.125f,
                                           .hopsPerFrame = 8.0f,
                                           .fresh = fresh,
                                           .re = lanes[0].data(),
                                           .im = lanes[1].data(),
                                           .from = lanes[2].data(),
                                           .to = lanes[3].data(),
                                           .heldRe = lanes[4].data(),
                                           .heldIm = lanes[5].data(),
                                           .shift = lanes[6].data(),
                                           .turnRe = lanes[7].data(),
                                           .turnIm = lanes[8].data(),
                                           .first = from.data(),
                                           .end = end.data()});
      std::vector<float> results = lanes[6];
      for (const int k : {7, 8}) results.insert(results.end(), lanes[k].begin(), lanes[k].end());
      for (const std::int32_t bin : from) results.push_back(static_cast<float>(bin));
      for (const std::int32_t bin : end) results.push_back(static_cast<float>(bin));
      if (first.empty()) first.push_back(results);
      ASSERT_EQ(std::memcmp(results.data(), first[0].data(), results.size() * sizeof(float)), 0) << fresh;
    }
  }
}

}  // namespace
}  // namespace veltrane::dsp
