// The remap plans handed from the threads that edit the curve to the audio thread.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using veltrane::test::Engine;
using veltrane::test::kIdentityCurve;
using veltrane::test::Noise;
using veltrane::test::SetCurve;

// A spectrum in the engine's format.
std::vector<float> NoiseSpectrum() {
  std::vector<float> X = Noise(2 * 2049, 9);
  X[1] = 0.0f;
  X[2 * 2049 - 1] = 0.0f;
  return X;
}

// What the stream's plan in use makes of a spectrum.
std::vector<float> Remapped(Engine& engine) {
  const std::vector<float> X = NoiseSpectrum();
  std::vector<float> Y(2 * 2049);
  engine.stream.RemapSpectrum(X.data(), Y.data());
  return Y;
}

// The same from a stream opened on a copy of the map as it is now.
std::vector<float> RemappedAfresh(const CGraphDataMgr& map) {
  Engine fresh;
  fresh.map.CopyFrom(map);
  fresh.stream.SetUpStream(44100, 1, 2, 4096, 4);
  return Remapped(fresh);
}

std::uint64_t VersionOf(const CGraphDataMgr& map) {
  std::vector<CurvePoint> curve(kMaxCurvePoints);
  std::uint16_t count = 0;
  std::uint64_t version = 0;
  map.CopyCurve(curve.data(), count, version);
  return version;
}

// Two threads change the whole curve in bursts, as a preset load's caller and the settings window's
// thread may (a copy of another instance's settings, an import), while the audio thread runs hops:
// once they stop, the next hop runs on the plan of the newest curve.
TEST(PlanHandOver, BurstsOfEditsOnTwoThreadsEndOnTheNewestPlan) {
  Engine engine;
  SetCurve(engine.map, kIdentityCurve);
  engine.stream.SetUpStream(44100, 1, 2, 4096, 4);
  std::array<CGraphDataMgr, 2> presets;
  SetCurve(presets[0], {{10, 10}, {5000, 9000}, {22050, 22050}});
  SetCurve(presets[1], {{10, 10}, {2000, 8000}, {4000, 3000}, {9000, 12000}, {22050, 22050}});
  std::atomic<bool> streaming{true};
  std::atomic<int> hops{0};
  std::thread audio([&] {
    std::vector<float> hop(512);
    std::array<float*, 1> channels = {hop.data()};
    const std::vector<float> noise = Noise(512 * 16, 4);
    for (int h = 0; streaming || h < 2; ++h) {
      std::copy_n(noise.begin() + (h % 16) * 512, 512, hop.begin());
      engine.stream.ProcessHop(channels.data());
      ++hops;
    }
  });
  std::array<std::thread, 2> editors;
  for (int e = 0; e < 2; ++e) {
    editors[e] = std::thread([&, e] {
      for (int burst = 0; burst < 20; ++burst) {
        for (int k = 0; k < 10; ++k) {  // a burst: changes as fast as they come
          if (e == 0) {
            engine.map.CopyFrom(presets[(burst + k) % 2]);
          } else {
            PointArrayBlock block;
            block.Resize(2);
            block.At(0) = {1000.0 + 400.0 * k, 2000.0 + 900.0 * burst};
            block.At(1) = {1200.0 + 400.0 * k, 3000.0 + 700.0 * k};
            engine.map.ImportPoints(block);
          }
        }
        while (hops.load() < 2 * burst) std::this_thread::yield();  // the audio thread has had its turns
      }
    });
  }
  for (std::thread& editor : editors) editor.join();
  const int before = hops.load();
  while (hops.load() < before + 2) std::this_thread::yield();
  streaming = false;
  audio.join();
  EXPECT_EQ(engine.stream.CurveVersionInUse(), VersionOf(engine.map));
  EXPECT_EQ(Remapped(engine), RemappedAfresh(engine.map));
}

// A curve changed while no stream is open is planned when it opens, for the first hop; one changed
// before the hand-over listens is planned too.
TEST(PlanHandOver, CurvesChangedBeforeTheStreamOpensAreUsedFromTheFirstHop) {
  Engine engine;
  SetCurve(engine.map, {{10, 10}, {5000, 9000}, {22050, 22050}});
  engine.stream.SetUpStream(44100, 1, 2, 4096, 4);
  engine.stream.ReleaseStreamBuffers();
  GraphPoint point{2000.0, 12000.0, 0.0, 0.0, 0, 0};
  engine.map.InsertPoint(point);
  engine.stream.SetUpStream(44100, 1, 2, 4096, 4);
  EXPECT_EQ(engine.stream.CurveVersionInUse(), VersionOf(engine.map));
  EXPECT_EQ(Remapped(engine), RemappedAfresh(engine.map));
}

}  // namespace
