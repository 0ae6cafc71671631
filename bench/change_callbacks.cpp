// The module's worst audio callback of 64 frames while the settings window's thread changes the curve,
// against the worst while it does not, at 2, 4096 and 65535 points; and how long a change takes on
// that thread, its curve planned (ready_ms): from then on the next hop uses it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "BenchCurves.h"
#include "CallbackTiming.h"
#include "plugin/CEffectInstance.h"
#include "veltrane/veltrane.h"

namespace {

using veltrane::bench::BusyThread;
using veltrane::bench::Clock;
using veltrane::bench::LoadCurve;
using veltrane::bench::MonotoneCurve;

// The host's side: two channels of noise, refilled before every callback.
struct Block {
  std::vector<float> noise = veltrane::bench::Noise(veltrane::bench::kCallbackFrames * 1024, 5);
  std::size_t position = 0;
  std::array<std::array<float, veltrane::bench::kCallbackFrames>, 2> samples{};
  std::array<float*, 2> pointers{};
  static std::int32_t VELTRANE_CALL Deliver(void* self, StreamBuffer* buffer) {
    auto* block = static_cast<Block*>(self);
    for (int c = 0; c < 2; ++c) {
      const float* from =
          block->noise.data() +
          (block->position + c * 512 * veltrane::bench::kCallbackFrames) % block->noise.size();
      std::copy_n(from, veltrane::bench::kCallbackFrames, block->samples[c].begin());
      block->pointers[c] = block->samples[c].data();
    }
    block->position = (block->position + veltrane::bench::kCallbackFrames) % block->noise.size();
    buffer->channelsBegin = block->pointers.data();
    buffer->channelsEnd = block->pointers.data() + 2;
    buffer->channelsCapacity = buffer->channelsEnd;
    buffer->frameCount = veltrane::bench::kCallbackFrames;
    return 1;
  }
};

enum Change : int {
  kMovePoint,   // a point of the middle dragged up or down
  kWholeCurve,  // every point replaced, as a copy of another instance's settings does
};

void BM_ModuleCallbacksAroundChanges(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const auto change = static_cast<Change>(state.range(1));
  CEffectInstance instance;
  LoadCurve(instance.map, MonotoneCurve(points));
  CGraphDataMgr& map = instance.map;
  map.plot = RECT{0, 0, 1000, 1000};
  map.xScale = (map.xMax - map.xMin) / 1000.0;
  map.yScale = (map.yMax - map.yMin) / -1000.0;
  map.RecomputePixels();
  std::array<CGraphDataMgr, 2> curves;
  LoadCurve(curves[0], MonotoneCurve(points));
  auto bent = MonotoneCurve(points);
  for (CurvePoint& p : bent) p.yLinear = 22060.0 - p.yLinear;
  LoadCurve(curves[1], bent);

  Block block;
  SetStreamCallBack(Block::Deliver, &block, &instance);
  const StreamFormat format{1, 2, 44100};
  OpenStream(&instance, &format);

  std::atomic<int> asked{0};
  int done = 0;
  double readyTotal = 0.0;
  BusyThread editor([&] {
    if (done == asked.load()) return false;
    const auto start = Clock::now();
    const int middle = points / 2;
    if (change == kMovePoint) {
      const GraphPoint& point = map.points().At(middle);
      const POINT pixel{point.xPixel, point.yPixel + (done % 2 == 0 ? -100 : 100)};
      int index = middle;
      POINT mouse = pixel;
      map.DragPoint(index, mouse);
    } else {
      map.CopyFrom(curves[done % 2]);
    }
    readyTotal += veltrane::bench::Microseconds(Clock::now() - start) / 1000.0;
    ++done;
    return true;
  });
  StreamBuffer buffer{};
  veltrane::bench::TimeCallbacksAroundChanges(
      state, 20, 4096, 64, [&] { ProcessStream(&buffer, &instance); }, [&] { ++asked; });
  while (done != asked.load()) std::this_thread::yield();
  state.counters["ready_ms"] = readyTotal / done;
}
BENCHMARK(BM_ModuleCallbacksAroundChanges)
    ->ArgNames({"points", "change"})
    ->ArgsProduct({{2, 4096, 65535}, {kMovePoint, kWholeCurve}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
