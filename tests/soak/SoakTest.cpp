// The stream of one instance, hop after hop through ProcessStream, while another thread edits its
// curve the way the plot window does. The output stays finite and the edits reach the stream; the
// audio thread's longest hop is reported, not asserted, since a timed assertion measures the machine.
// VELTRANE_SOAK_HOPS sets the number of hops (a short run by default; scripts/soak runs the long forms).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "StreamHost.h"
#include "plugin/CEffectInstance.h"
#include "veltrane/veltrane.h"

namespace {

using Clock = std::chrono::steady_clock;

long HopsToRun() {
  const char* hops = std::getenv("VELTRANE_SOAK_HOPS");
  return hops != nullptr ? std::atol(hops) : VELTRANE_SOAK_SHORT_HOPS;
}

// The map as the plot window lays it out: 500 x 300 pixels.
void LayOut(CGraphDataMgr& map) {
  map.plot = RECT{30, 20, 530, 320};
  map.xScale = (map.xMax - map.xMin) / 500.0;
  map.yScale = (map.yMax - map.yMin) / -300.0;
  map.RecomputePixels();
}

// One gesture of a user on the plot: a drag, a cancelled drag, a deletion, or a switch of the scale.
// The curve stays short: a soak of the engine's fallback for folded curves would be a benchmark.
void Gesture(CGraphDataMgr& map, std::mt19937& random) {
  const auto pixel = [&random] {
    return POINT{30 + static_cast<int>(random() % 501), 20 + static_cast<int>(random() % 301)};
  };
  const unsigned kind = random() % 100;
  POINT at = pixel();
  if (kind < 60) {
    int index = map.SelectOrAddAtPixel(at);
    if (index < 0) return;
    const GraphPoint start = map.points().At(index);
    for (unsigned moves = random() % 4; moves-- > 0;) {
      POINT to = pixel();
      map.DragPoint(index, to);
    }
    POINT end = pixel();
    map.DragPoint(index, end);
    if (kind < 50) {
      map.MergeNeighbours(index);
    } else {
      map.RestorePoint(index, start);
    }
  } else if (kind < 98) {
    const int index = map.HitTest(at);
    if (index >= 0) map.DeletePoint(index);
  } else {
    map.SetScaleMode(!map.logX, !map.logX);
    map.SetGridSteps(map.logX ? 10.0 : 2000.0, map.logX ? 10.0 : 2000.0);
  }
  while (map.points().Count() > 12)
    map.DeletePoint(1 + static_cast<int>(random() % (map.points().Count() - 2)));
}

TEST(Soak, StreamingWhileTheCurveIsEditedOnAnotherThread) {
  const long hops = HopsToRun();
  CEffectInstance* instance = nullptr;
  ASSERT_EQ(Initialize(nullptr, nullptr, nullptr, &instance), 1);  // the default preset: the diagonal
  LayOut(instance->map);
  veltrane::test::TestHost host;
  SetStreamCallBack(veltrane::test::TestHost::Deliver, &host, instance);
  const StreamFormat mono{1, 1, 44100};
  OpenStream(instance, &mono);

  std::atomic<bool> streaming{true};
  std::atomic<long> edits{0};
  std::thread editor([&] {
    std::mt19937 random(14);
    while (streaming) {
      Gesture(instance->map, random);
      ++edits;
      // A user pauses between gestures, now and then.
      if (random() % 4 != 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
    }
  });

  // However late the editor's thread starts (valgrind runs one thread at a time), it edits from the first hop
  // on.
  while (edits == 0) std::this_thread::yield();
  const std::vector<float> noise = veltrane::test::Noise(64 * 512, 3);
  std::vector<float> block(512);
  host.pointers = {block.data()};
  host.frameCount = 512;
  long copies = 0;
  long notFinite = 0;
  Clock::duration longest{};
  Clock::duration total{};
  std::uint64_t version = instance->stream.CurveVersionInUse();
  // Every call of 512 samples after the first runs exactly one hop.
  for (long call = 0; call <= hops; ++call) {
    std::copy_n(noise.begin() + (call % 64) * 512, 512, block.begin());
    StreamBuffer buffer{};
    const auto start = Clock::now();
    ProcessStream(&buffer, instance);
    const auto took = Clock::now() - start;
    longest = std::max(longest, took);
    total += took;
    if (instance->stream.CurveVersionInUse() != version) {
      version = instance->stream.CurveVersionInUse();
      ++copies;
    }
    notFinite += std::count_if(block.begin(), block.end(), [](float s) { return !std::isfinite(s); });
  }
  streaming = false;
  editor.join();
  Free(instance);

  const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  std::printf(
      "soak: %ld hops, %ld edits, %ld curve copies, %ld hops on the copy they had; "
      "longest hop %.1f us, mean %.2f us\n",
      hops, edits.load(), copies, hops - copies, us(longest), us(total) / static_cast<double>(hops + 1));
  EXPECT_EQ(notFinite, 0);
  EXPECT_GT(edits.load(), 0);
  EXPECT_GT(copies, 0);  // the edits reached the stream
}

}  // namespace
