// The LV2 plug-in's worst run() of 64 frames while its curve changes, against the worst while it does
// not, at 2, 4096 and 65535 points: a Shift moved (planned by the worker), a preset file loaded by the
// worker, a state restored on another thread beside run. ready_ms: how long the worker's job or the
// restore takes, its curve planned; from then on the next hop uses it. The stereo plug-in of the
// built bundle, loaded through lilv as the tests' host loads it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

#include "../tests/host/AudioFixtures.h"
#include "../tests/lv2/LilvHost.h"
#include "BenchCurves.h"
#include "CallbackTiming.h"
#include "PresetTree.h"
#include "PresetXmlFile.h"

namespace {

using veltrane::bench::BusyThread;
using veltrane::bench::Clock;
using veltrane::bench::Microseconds;
using veltrane::test::TestInstance;

enum Change : int { kShift, kPresetFile, kState };

// A preset file of the curve, bent up or down.
std::string WritePreset(const veltrane::host::testing::TemporaryFolder& folder, int points, bool bent) {
  std::vector<veltrane::host::PresetPoint> curve;
  for (const CurvePoint& p : veltrane::bench::MonotoneCurve(points))
    curve.push_back({p.xLinear, bent ? 22060.0 - p.yLinear : p.yLinear});
  const std::string path = folder / (std::to_string(points) + (bent ? "-bent.xml" : ".xml"));
  veltrane::host::SavePresetXmlFile(
      veltrane::host::BuildPresetTree(veltrane::host::PresetFromCurve(curve, false)), path);
  return path;
}

void BM_LV2CallbacksAroundChanges(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const auto change = static_cast<Change>(state.range(1));
  veltrane::host::testing::TemporaryFolder folder;
  const std::string presets[] = {WritePreset(folder, points, false), WritePreset(folder, points, true)};
  const std::string states[] = {veltrane::host::testing::ReadBytes(presets[0]),
                                veltrane::host::testing::ReadBytes(presets[1])};
  veltrane::test::LilvHost host;
  TestInstance instance(host, "urn:veltrane:stereo");
  instance.SendPresetFile(presets[0]);
  instance.RunPorts(0);
  instance.Work();
  for (int c = 0; c < 2; ++c) {
    const std::vector<float> noise = veltrane::bench::Noise(veltrane::bench::kCallbackFrames, 7 + c);
    std::copy(noise.begin(), noise.end(), instance.input(c));
  }

  int asked = 0;
  std::atomic<int> restoresAsked{0};
  int restored = 0;
  double readyTotal = 0.0;
  int ready = 0;
  {
    // Each job or restore timed alone: a job asked for while the worker is busy waits for it.
    const BusyThread worker([&] {
      const auto start = Clock::now();
      int jobs = 0;
      if (change == kState) {
        if (restored == restoresAsked.load()) return false;
        instance.RestoreState(states[++restored % 2]);
        jobs = 1;
      } else if ((jobs = instance.Work()) == 0) {
        return false;
      }
      readyTotal += Microseconds(Clock::now() - start) / 1000.0;
      ready += jobs;
      return true;
    });
    veltrane::bench::TimeCallbacksAroundChanges(
        state, 20, 4096, 64, [&] { instance.RunPorts(veltrane::bench::kCallbackFrames); },
        [&] {
          ++asked;
          if (change == kShift) instance.SetShift(asked % 2 == 0 ? 0.0f : 7.0f);
          if (change == kPresetFile) instance.SendPresetFile(presets[asked % 2]);
          if (change == kState) ++restoresAsked;
        });
  }
  state.counters["ready_ms"] = ready > 0 ? readyTotal / ready : 0.0;
}
BENCHMARK(BM_LV2CallbacksAroundChanges)
    ->ArgNames({"points", "change"})
    ->ArgsProduct({{2, 4096, 65535}, {kShift, kPresetFile, kState}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
