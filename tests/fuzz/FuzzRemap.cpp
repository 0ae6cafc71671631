// The remap plan against the direct scan, bit for bit, on fuzzed curves and spectra, with every set of
// frame kernels this CPU runs. The curves are held to at most kMaxCovering segments over any output
// frequency: a plan may depart from the scan on purpose where more segments cover one frequency.
//
// Input: a sample rate (one byte), a point count (two bytes), the points (FuzzInput::Frequency each
// for x and y), then magnitudes as float bits; the bins the input leaves out follow a fixed sequence.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "dsp/FrameKernels.h"
#include "dsp/MagnitudeRemap.h"
#include "dsp/RemapPlan.h"

namespace {

using veltrane::dsp::FrameKernels;
using veltrane::dsp::RemapPlan;
using veltrane::fuzz::Check;
using veltrane::fuzz::FuzzInput;

constexpr int kBinCount = 2049;  // the stream's 4096-point frames
constexpr int kMaxCovering = 8;
constexpr int kMaxPoints = 64;  // the direct scan costs bins times segments
constexpr double kRates[] = {8000, 11025, 22050, 44100, 48000, 88200, 96000, 192000, 1, 384000};

std::vector<const FrameKernels*> KernelSets() {
  std::vector<const FrameKernels*> sets = {&veltrane::dsp::FrameKernelsSse2()};
  if (const FrameKernels* avx2 = veltrane::dsp::FrameKernelsAvx2()) sets.push_back(avx2);
  return sets;
}

// Prepared once per rate and kernel set: preparing allocates every table.
RemapPlan& PlanFor(std::size_t rate, std::size_t kernelSet, const FrameKernels& kernels) {
  static std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<RemapPlan>> plans;
  auto& plan = plans[{rate, kernelSet}];
  if (!plan) {
    plan = std::make_unique<RemapPlan>();
    plan->Prepare(kRates[rate] / 4096.0, kBinCount, kernels);
  }
  return *plan;
}

// The most segments whose Y span, ends included, holds one output bin's frequency.
int MostCovering(const std::vector<CurvePoint>& curve, double binWidth) {
  std::vector<double> frequencies(kBinCount - 1);
  veltrane::dsp::OutputBinFrequencies(binWidth, kBinCount - 1, frequencies.data());
  std::vector<int> starts(kBinCount, 0);
  for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
    const double a = curve[k].yLinear;
    const double b = curve[k + 1].yLinear;
    if (std::isnan(a) || std::isnan(b)) continue;
    const auto first = std::lower_bound(frequencies.begin(), frequencies.end(), std::min(a, b));
    const auto end = std::upper_bound(first, frequencies.end(), std::max(a, b));
    ++starts[first - frequencies.begin()];
    --starts[end - frequencies.begin()];
  }
  int covering = 0;
  int most = 0;
  for (const int start : starts) most = std::max(most, covering += start);
  return most;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::size_t rate = in.Byte() % std::size(kRates);
  const double binWidth = kRates[rate] / 4096.0;
  std::vector<CurvePoint> curve(in.Below(kMaxPoints + 1));
  for (CurvePoint& p : curve) p = CurvePoint{in.Frequency(), in.Frequency()};
  if (MostCovering(curve, binWidth) > kMaxCovering) return -1;  // not kept in the corpus

  std::vector<float> M(kBinCount);
  std::uint32_t fill = 12345;
  for (float& m : M) {
    fill = fill * 1103515245u + 12345u;
    const float given = in.Done() ? static_cast<float>(fill >> 8) * 1e-4f : std::fabs(in.Read<float>());
    m = std::isfinite(given) ? given : 0.0f;  // magnitudes of a spectrum: finite, not negative
  }

  std::vector<float> direct(kBinCount);
  const auto count = static_cast<std::uint16_t>(curve.size());
  veltrane::dsp::RemapMagnitudesDirect(curve.data(), count, binWidth, kBinCount, M.data(), direct.data());
  static const std::vector<const FrameKernels*> sets = KernelSets();
  for (std::size_t s = 0; s < sets.size(); ++s) {
    RemapPlan& plan = PlanFor(rate, s, *sets[s]);
    plan.Build(curve.data(), count);
    std::vector<float> planned(kBinCount, -1.0f);
    plan.Apply(M.data(), planned.data());
    Check(std::memcmp(planned.data(), direct.data(), kBinCount * sizeof(float)) == 0,
          "the plan's magnitudes equal the direct scan's bit for bit");
  }
  return 0;
}
