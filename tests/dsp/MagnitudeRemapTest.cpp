/*
 * Pins down how output bins find their source frequencies along a curve and how magnitudes are
 * built from them, then holds a precomputed plan to bit-identical results with the direct scan. A
 * plan is prepared for a bin width, a bin count and a set of kernels, built from a curve, and
 * applied to spectra; it may be rebuilt for one curve after another. Helpers supply curves and
 * spectra full of ties, folds and extreme values. The last tests compare with a scan that has no
 * bound on segments per bin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "dsp/FrameKernels.h"
#include "dsp/MagnitudeRemap.h"
#include "dsp/RemapPlan.h"
#include "graph/CGraphDataMgr.h"

namespace veltrane::dsp {
namespace {

using Curve = std::vector<CurvePoint>;

constexpr int kBinCount = 2049;
constexpr double kBinWidth = 44100.0 / 4096.0;  // exact, so bin frequencies are exact multiples
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kNoBound = 65535;  // more segments than any curve has

// The cursor keeps the place between calls, so each call goes on after the segment of the last
// hit. At 200 the first segment gives 100 + 100 * (200 - 100) / (300 - 100) = 150, the falling one
// 250 and the last 350; the cursor then stands at 3, the number of segments.
TEST(FindNextSourceFrequency, InterpolatesEachSegmentHoldingTheFrequencyInOrder) {
  const Curve curve = {{100, 100}, {200, 300}, {300, 100}, {400, 300}};
  int cursor = 0;
  double source = 0;
  std::vector<double> found;
  while (FindNextSourceFrequency(curve.data(), 4, source, 200.0, cursor)) found.push_back(source);
  EXPECT_EQ(found, (std::vector<double>{150.0, 250.0, 350.0}));
  EXPECT_EQ(cursor, 3);
}

TEST(FindNextSourceFrequency, PointOnTheFrequencyIsFoundTwiceAndAFlatSegmentGivesNaN) {
  const Curve throughPoint = {{100, 100}, {200, 200}, {300, 300}};
  int cursor = 0;
  double source = 0;
  ASSERT_TRUE(FindNextSourceFrequency(throughPoint.data(), 3, source, 200.0, cursor));
  EXPECT_EQ(source, 200.0);
  // The middle point ends one segment and starts the next, and both ends count as part of a
  // segment, so the second call finds it again.
  ASSERT_TRUE(FindNextSourceFrequency(throughPoint.data(), 3, source, 200.0, cursor));
  EXPECT_EQ(source, 200.0);
  EXPECT_FALSE(FindNextSourceFrequency(throughPoint.data(), 3, source, 200.0, cursor));

  const Curve flat = {{100, 500}, {900, 500}};
  cursor = 0;
  // A flat segment has no rise to divide by: the call still reports a hit, with NaN as the source,
  // and SourceBinOf turns that into no bin.
  ASSERT_TRUE(FindNextSourceFrequency(flat.data(), 2, source, 500.0, cursor));
  EXPECT_TRUE(std::isnan(source));
  EXPECT_EQ(SourceBinOf(source, kBinWidth), -1);
}

TEST(FindNextSourceFrequency, NoSegmentWithFewerThanTwoPoints) {
  const Curve one = {{100, 100}};
  int cursor = 0;
  double source = 0;
  EXPECT_FALSE(FindNextSourceFrequency(one.data(), 1, source, 100.0, cursor));
  EXPECT_FALSE(FindNextSourceFrequency(one.data(), 0, source, 100.0, cursor));
}

TEST(SourceBinOf, TruncatesTowardZeroAndRejectsWhatHasNoBin) {
  EXPECT_EQ(SourceBinOf(3.99 * kBinWidth, kBinWidth), 3);
  EXPECT_EQ(SourceBinOf(-0.5 * kBinWidth, kBinWidth), 0);
  EXPECT_LT(SourceBinOf(-1.5 * kBinWidth, kBinWidth), 0);
  // Converting NaN or a value outside the range of int to int is undefined in C++, so these must
  // be caught before any cast. The test asks only for a negative result, not for a certain one.
  EXPECT_LT(SourceBinOf(kNaN, kBinWidth), 0);
  EXPECT_LT(SourceBinOf(kInf, kBinWidth), 0);
  EXPECT_LT(SourceBinOf(1e300, kBinWidth), 0);
  EXPECT_LT(SourceBinOf(-1e300, kBinWidth), 0);
}

// The edge bins lack a neighbour for the peak test: they are never peaks, and nothing outside the
// magnitudes is read. The bin next to them is an ordinary peak.
TEST(RemapMagnitudesDirect, EdgeSourceBinsAreNeverPeaks) {
  std::vector<float> M(kBinCount, 1.0f);
  M[0] = 100.0f;
  M[kBinCount - 1] = 100.0f;
  const double nyquist = (kBinCount - 1) * kBinWidth;
  for (const double x : {0.0, nyquist}) {
    const Curve vertical = {{x, 1000.0}, {x, 2000.0}};
    // The -1 fill shows that every bin is written, also those no source reaches.
    std::vector<float> G(kBinCount, -1.0f);
    RemapMagnitudesDirect(vertical.data(), 2, kBinWidth, kBinCount, M.data(), G.data());
    for (const float g : G) ASSERT_EQ(g, 0.0f) << "source at " << x;
  }
  M[1] = 150.0f;
  const Curve nextToEdge = {{kBinWidth, 1000.0}, {kBinWidth, 1000.0 + kBinWidth}};
  std::vector<float> G(kBinCount);
  RemapMagnitudesDirect(nextToEdge.data(), 2, kBinWidth, kBinCount, M.data(), G.data());
  // Only one bin frequency lies in this segment, which is one bin wide: 1000 / 10.7666 = 92.88, so
  // bin 93. Its neighbours 92 and 94 take the flanks of source bin 1, M[0] = 100 and M[2] = 1.
  const int target = static_cast<int>(std::ceil(1000.0 / kBinWidth));
  EXPECT_EQ(G[target], static_cast<float>(std::sqrt(2.0 * 150.0 * 150.0)));
  EXPECT_EQ(G[target - 1], 100.0f);
  EXPECT_EQ(G[target + 1], 1.0f);
}

TEST(RemapMagnitudesDirect, PeakMovesWithSqrtTwoAndFlanksAddByPower) {
  std::vector<float> M(kBinCount, 0.0f);
  M[100] = 8.0f;
  M[99] = 3.0f;
  M[101] = 4.0f;
  // Output bins 200 and 201 both take bin 100; bin 200's upper flank is then overwritten by 201's peak.
  const Curve shift = {{100 * kBinWidth, 200 * kBinWidth}, {100.5 * kBinWidth, 201 * kBinWidth}};
  std::vector<float> G(kBinCount);
  RemapMagnitudesDirect(shift.data(), 2, kBinWidth, kBinCount, M.data(), G.data());
  EXPECT_EQ(G[199], 3.0f);
  const float peak = static_cast<float>(std::sqrt(128.0));
  // Bin 201 adds its lower flank to the peak already in bin 200 by power, 128 + 9 = 137. The
  // rounded peak is squared again in float and only the root is taken in double; a plain sqrt(137)
  // could differ in the last bit.
  EXPECT_EQ(G[200], static_cast<float>(std::sqrt(static_cast<double>(peak * peak + 9.0f))));  // flank 3 added
  EXPECT_EQ(G[201], peak);
  EXPECT_EQ(G[202], 4.0f);
}

// Curves meant to break a shortcut: every case must give bit-identical magnitudes on both paths.
std::vector<Curve> AwkwardCurves() {
  const double w = kBinWidth;
  std::vector<Curve> curves = {
      {},
      {{100, 100}},
      {{10, 10}, {22050, 22050}},
      {{10, 22050}, {22050, 10}},
      {{1000, 500}, {1000, 5000}, {3000, 5000}, {3000, 9000}},                      // vertical and horizontal
      {{100, 40 * w}, {900, 40 * w}, {2000, 80 * w}, {2500, 80 * w}},               // flat on bin frequencies
      {{50 * w, 10 * w}, {60 * w, 20 * w}, {70 * w, 20 * w}, {80 * w, 30 * w}},     // points on bins
      {{500, 600}, {500, 600}, {500, 700}, {500, 700}, {900, 700}},                 // duplicated x and points
      {{-5000, -100}, {-10, 40000}, {30000, -3000}, {90000, 90000}},                // outside 0..Nyquist
      {{0, 0}, {1000, 20000}, {2000, 0}, {3000, 20000}, {4000, 0}, {5000, 20000}},  // folded
      {{100, kNaN}, {200, 300}, {kNaN, 400}, {400, 500}, {500, kInf}, {kInf, 600}, {-kInf, 30}},
      {{100, -kInf}, {200, kInf}, {300, 1000}, {kInf, 2000}, {kNaN, kNaN}},
  };
  // The fixed seed gives the same curves on each call, so all kernel sets and bin widths meet the
  // same ones.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> bins(-20, 2100);
  for (int n : {2, 3, 17, 300, 5000}) {
    Curve curve;
    for (int k = 0; k < n; ++k) {
      // Coordinates on bin frequencies, half-bins or random: repeats, ties and exact hits are common.
      const double x = bins(random) * w * (k % 3 == 0 ? 0.5 : 1.0);
      const double y =
          k % 4 == 0 ? bins(random) * w : std::uniform_real_distribution<double>(-100, 23000)(random);
      curve.push_back({x, y});
    }
    curves.push_back(curve);
  }
  Curve rising;  // monotone, the common shape
  for (int k = 0; k < 4096; ++k) rising.push_back({k * 5.4, k * 5.4 * 0.75 + 40});
  curves.push_back(rising);
  return curves;
}

std::vector<std::vector<float>> RandomSpectra() {
  std::mt19937 random(11);
  std::vector<std::vector<float>> spectra;
  for (int levels : {3, 1000000}) {  // few levels: many equal neighbours for the strict peak test
    std::vector<float> M(kBinCount);
    for (float& m : M)
      m = static_cast<float>(std::uniform_int_distribution<int>(0, levels)(random)) / levels * 7.0f;
    spectra.push_back(M);
  }
  // In float, 3e19 squared is 9e38, past the largest value, and becomes infinity; 1e-21 squared is
  // 1e-42, a subnormal with few bits left. The two paths agree only if they round and overflow at
  // the same steps.
  std::vector<float> extremes(kBinCount);  // squares that underflow or overflow
  for (int k = 0; k < kBinCount; ++k)
    extremes[k] = (k % 5 == 0 ? 3e19f : 1e-21f) * static_cast<float>(1 + k % 7);
  spectra.push_back(extremes);
  std::vector<float> spiky(kBinCount, 0.0f);
  for (int k = 0; k < kBinCount; k += 3) spiky[k] = 1.0f + k;
  spectra.push_back(spiky);
  return spectra;
}

// The plan must already be prepared with this bin width and kBinCount and built from this curve. A
// failed ASSERT leaves only this helper, so a caller's loop goes on to its next case.
void ExpectPlanMatchesDirect(const Curve& curve, RemapPlan& plan, const std::vector<float>& M,
                             double binWidth) {
  // The two fills differ, so a bin that neither path writes still fails the comparison.
  std::vector<float> direct(kBinCount, 5.0f);
  std::vector<float> planned(kBinCount, 9.0f);
  const auto count = static_cast<std::uint16_t>(curve.size());
  RemapMagnitudesDirect(curve.data(), count, binWidth, kBinCount, M.data(), direct.data());
  plan.Apply(M.data(), planned.data());
  ASSERT_EQ(std::memcmp(direct.data(), planned.data(), kBinCount * sizeof(float)), 0)
      << "curve of " << curve.size() << " points, bin width " << binWidth;
}

TEST(RemapPlan, BitIdenticalToTheDirectScanOnAwkwardCurves) {
  const auto spectra = RandomSpectra();
  for (const FrameKernels* kernels : test::KernelSets()) {
    // A width of 0 puts every bin at 0 Hz and makes source over width infinite or NaN; a negative
    // one makes the frequencies fall as the bins rise. The plan must agree with the scan there
    // too.
    for (const double binWidth : {kBinWidth, 96000.0 / 4096, 8000.0 / 4096, 0.0, -kBinWidth}) {
      RemapPlan plan;
      plan.Prepare(binWidth, kBinCount, *kernels);
      for (const Curve& curve : AwkwardCurves()) {
        // One plan serves all curves in turn, so anything left over from a longer curve could show
        // in a shorter one.
        plan.Build(curve.data(), static_cast<std::uint16_t>(curve.size()));
        for (const auto& M : spectra) ExpectPlanMatchesDirect(curve, plan, M, binWidth);
      }
    }
  }
}

// Short spectra leave most or all bins to the one-by-one evaluation; steep and shallow curves give
// blocks whose sources lie close together, spread up to 16 bins and spread wider.
TEST(RemapPlan, BitIdenticalForEveryLengthAndSlope) {
  std::mt19937 random(5);
  for (const FrameKernels* kernels : test::KernelSets()) {
    for (const int bins : {1, 2, 5, 9, 17, 65, 129, 2049}) {
      // One bin would divide by zero, so it gets the width used for two bins, 22050; 2049 bins
      // give 44100 / 4096.
      const double binWidth = 44100.0 / (2 * (bins - 1 > 0 ? bins - 1 : 1));
      std::vector<float> M(bins);
      for (float& m : M) m = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
      RemapPlan plan;
      plan.Prepare(binWidth, bins, *kernels);
      for (const double slope : {0.3, 0.9, 1.0, 1.7, 2.6, 7.0}) {
        // The source is the output frequency times the slope: at 7, neighbouring bins take sources
        // 7 bins apart and outputs above 22050 / 7 = 3150 Hz have none; at 0.3, several share one
        // source bin.
        const Curve curve = {{0, 0}, {22050 * slope, 22050}};
        plan.Build(curve.data(), 2);
        std::vector<float> direct(bins);
        std::vector<float> planned(bins);
        RemapMagnitudesDirect(curve.data(), 2, binWidth, bins, M.data(), direct.data());
        plan.Apply(M.data(), planned.data());
        ASSERT_EQ(std::memcmp(direct.data(), planned.data(), bins * sizeof(float)), 0)
            << bins << " bins, slope " << slope;
      }
    }
  }
}

TEST(RemapPlan, FoldedCurveBeyondTheBoundMatchesTheBoundedScan) {
  Curve zigzag;
  // All 199 segments run between 0 and 22050, so every bin frequency lies in each of them.
  for (int k = 0; k < 200; ++k) zigzag.push_back({k * 100.0, k % 2 == 0 ? 0.0 : 22050.0});
  RemapPlan plan;
  plan.Prepare(kBinWidth, kBinCount);
  plan.Build(zigzag.data(), static_cast<std::uint16_t>(zigzag.size()));
  EXPECT_TRUE(plan.LeavesSegmentsOut());
  for (const auto& M : RandomSpectra()) ExpectPlanMatchesDirect(zigzag, plan, M, kBinWidth);

  const Curve line = {{10, 10}, {22050, 22050}};
  plan.Build(line.data(), 2);  // and within the bound again
  EXPECT_FALSE(plan.LeavesSegmentsOut());
}

TEST(RemapPlan, LargestMonotoneCurveIsPlannedAndExact) {
  Curve curve;
  // The curve rises all the way, so however many points there are, a frequency meets one segment,
  // or two at a shared point.
  for (int k = 0; k < static_cast<int>(CGraphDataMgr::kMaxPoints); ++k) {
    curve.push_back({10.0 + k * (22040.0 / 65534.0), 10.0 + std::pow(k / 65534.0, 1.5) * 22040.0});
  }
  for (const FrameKernels* kernels : test::KernelSets()) {
    RemapPlan plan;
    plan.Prepare(kBinWidth, kBinCount, *kernels);
    plan.Build(curve.data(), static_cast<std::uint16_t>(curve.size()));
    EXPECT_FALSE(plan.LeavesSegmentsOut());
    ExpectPlanMatchesDirect(curve, plan, RandomSpectra()[1], kBinWidth);
  }
}

// Curves as people draw them fold over any one frequency a few times at most.
std::vector<Curve> CurvesWithinTheBound() {
  std::vector<Curve> curves;
  for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_PRESETS_DIR)) {
    if (entry.path().extension() == ".xml") curves.push_back(test::PresetCurve(entry.path()));
  }
  // Keeps the test from passing on a folder with few or no presets.
  EXPECT_GE(curves.size(), 5u);
  std::mt19937 random(13);
  std::uniform_int_distribution<int> bins(-20, 2100);
  // A curve of n segments cannot meet a frequency in more than n of them, so these stay within the
  // bound whatever the random points are.
  for (const int segments : {2, 3, kMaxSegmentsPerBin / 2, kMaxSegmentsPerBin}) {
    for (int n = 0; n < 3; ++n) {
      Curve curve;  // ends on bin frequencies or anywhere, so ties and points on bins are common
      for (int k = 0; k <= segments; ++k) {
        const double x = bins(random) * kBinWidth;
        curve.push_back({x, k % 2 == 0 ? bins(random) * kBinWidth : x * 0.8 + 700.0 * k});
      }
      curves.push_back(curve);
    }
  }
  Curve drawn;  // as many runs up and down as the bound allows, each of many points
  // Runs of 500 points join without a jump: t is 1 at k = 499 and 1 - t is 1 at k = 500, both
  // giving 21915. The count is later cast to 16 bits, so the bound may be at most 131 here (131 *
  // 500 = 65500).
  for (int k = 0; k < kMaxSegmentsPerBin * 500; ++k) {
    const double t = (k % 500) / 499.0;
    drawn.push_back({k * 2.7, 15.0 + 21900.0 * ((k / 500) % 2 == 0 ? t : 1.0 - t)});
  }
  curves.push_back(drawn);
  return curves;
}

// Every bin count, so that the blocks of several sources meet the padding and the last bins.
TEST(RemapPlan, WithinTheBoundBitIdenticalToTheScanWithoutOne) {
  std::mt19937 random(17);
  const auto curves = CurvesWithinTheBound();
  for (const FrameKernels* kernels : test::KernelSets()) {
    for (const int bins : {9, 17, 100, 1001, kBinCount}) {
      const double binWidth = 44100.0 / (2 * (bins - 1));
      std::vector<float> M(bins);
      for (float& m : M) m = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
      RemapPlan plan;
      plan.Prepare(binWidth, bins, *kernels);
      for (const Curve& curve : curves) {
        const auto count = static_cast<std::uint16_t>(curve.size());
        plan.Build(curve.data(), count);
        // Only while no segment is left out may the plan be compared with the scan under kNoBound.
        EXPECT_FALSE(plan.LeavesSegmentsOut());
        std::vector<float> direct(bins);
        std::vector<float> planned(bins);
        RemapMagnitudesDirect(curve.data(), count, binWidth, bins, M.data(), direct.data(), kNoBound);
        plan.Apply(M.data(), planned.data());
        ASSERT_EQ(std::memcmp(direct.data(), planned.data(), bins * sizeof(float)), 0)
            << "curve of " << curve.size() << " points, " << bins << " bins";
      }
    }
  }
}

// On a zigzag whose every segment spans all frequencies, every bin keeps the same last segments: the
// plan gives what the scan without a bound gives for those segments alone.
TEST(RemapPlan, BeyondTheBoundTheLastSegmentsDecide) {
  Curve zigzag;
  // Gives 3 * kMaxSegmentsPerBin + 1 segments, each between 0 and 23000, which takes in the last
  // bin at 22050.
  for (int k = 0; k <= 3 * kMaxSegmentsPerBin + 1; ++k)
    zigzag.push_back({k * 613.7, k % 2 == 0 ? 0.0 : 23000.0});
  const Curve last(zigzag.end() - (kMaxSegmentsPerBin + 1), zigzag.end());
  const auto count = static_cast<std::uint16_t>(zigzag.size());
  for (const FrameKernels* kernels : test::KernelSets()) {
    RemapPlan plan;
    plan.Prepare(kBinWidth, kBinCount, *kernels);
    plan.Build(zigzag.data(), count);
    EXPECT_TRUE(plan.LeavesSegmentsOut());
    // Guards against a test that proves nothing: at least one spectrum must come out differently
    // when all segments count.
    bool boundMatters = false;
    for (const auto& M : RandomSpectra()) {
      std::vector<float> planned(kBinCount);
      std::vector<float> kept(kBinCount);
      std::vector<float> unbounded(kBinCount);
      plan.Apply(M.data(), planned.data());
      RemapMagnitudesDirect(last.data(), static_cast<std::uint16_t>(last.size()), kBinWidth, kBinCount,
                            M.data(), kept.data(), kNoBound);
      RemapMagnitudesDirect(zigzag.data(), count, kBinWidth, kBinCount, M.data(), unbounded.data(), kNoBound);
      ASSERT_EQ(std::memcmp(kept.data(), planned.data(), kBinCount * sizeof(float)), 0);
      boundMatters |= std::memcmp(unbounded.data(), planned.data(), kBinCount * sizeof(float)) != 0;
    }
    EXPECT_TRUE(boundMatters);
  }
}

}  // namespace
}  // namespace veltrane::dsp
