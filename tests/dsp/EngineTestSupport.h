#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "dsp/FrameKernels.h"
#include "graph/CGraphDataMgr.h"
#include "plugin/CEffectInstance.h"
#include "veltrane/veltrane.h"

namespace veltrane::test {

using Channels = std::vector<std::vector<float>>;

// Puts a curve of linear-scale points (Hz) into the map, the way an editor would insert them.
inline void SetCurve(CGraphDataMgr& map, const std::vector<CurvePoint>& points) {
  map.SetScaleFlags(false, false);
  for (const CurvePoint& p : points) {
    GraphPoint point{p.xLinear, p.yLinear, 0.0, 0.0, 0, 0};
    map.InsertPoint(point);
  }
}

// Every set of frame kernels this CPU runs, the plain one first.
inline std::vector<const dsp::FrameKernels*> KernelSets() {
  std::vector<const dsp::FrameKernels*> sets = {&dsp::FrameKernelsSse2()};
  if (dsp::FrameKernelsAvx2() != nullptr) sets.push_back(dsp::FrameKernelsAvx2());
  return sets;
}

inline const std::vector<CurvePoint> kIdentityCurve = {{10.0, 10.0}, {22050.0, 22050.0}};

inline std::vector<float> Noise(std::size_t count, unsigned seed, float level = 0.5f) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> sample(-level, level);
  std::vector<float> out(count);
  for (float& s : out) s = sample(random);
  return out;
}

// Three sines, none on a bin centre.
inline std::vector<float> Tones(std::size_t count) {
  std::vector<float> out(count);
  for (std::size_t n = 0; n < count; ++n) {
    out[n] = static_cast<float>(0.3 * std::sin(n * 0.05) + 0.2 * std::sin(n * 0.31 + 1.0) +
                                0.1 * std::sin(n * 1.7));
  }
  return out;
}

// How the output of a stream relates to its input once the stream has settled: the lag of the
// cross-correlation peak (searched up to maxLag), and at the expected delay the least-squares gain and
// the largest deviation from gain times the delayed input.
struct DelayMeasure {
  int bestLag = -1;
  double gain = 0.0;
  double maxError = 0.0;
};

inline DelayMeasure MeasureDelay(const std::vector<float>& in, const std::vector<float>& out, int delay,
                                 int maxLag = 6000, std::size_t settled = 8192) {
  DelayMeasure m;
  double best = -1.0;
  for (int lag = 0; lag < maxLag; ++lag) {
    double sum = 0.0;
    for (std::size_t n = settled; n < out.size(); ++n) sum += static_cast<double>(out[n]) * in[n - lag];
    if (sum > best) {
      best = sum;
      m.bestLag = lag;
    }
  }
  double cross = 0.0;
  double power = 0.0;
  for (std::size_t n = settled; n < out.size(); ++n) {
    cross += static_cast<double>(out[n]) * in[n - delay];
    power += static_cast<double>(in[n - delay]) * in[n - delay];
  }
  m.gain = cross / power;
  for (std::size_t n = settled; n < out.size(); ++n) {
    m.maxError = std::max(m.maxError, std::fabs(out[n] - m.gain * in[n - delay]));
  }
  return m;
}

// A host's side of the pull: the callback hands over whatever block the test has set up.
struct TestHost {
  std::vector<float*> pointers;
  std::uint32_t frameCount = 0;
  bool deliver = true;
  int calls = 0;

  static std::int32_t VELTRANE_CALL Deliver(void* self, StreamBuffer* buffer) {
    auto* host = static_cast<TestHost*>(self);
    ++host->calls;
    if (!host->deliver) return 0;
    buffer->channelsBegin = host->pointers.data();
    buffer->channelsEnd = host->pointers.data() + host->pointers.size();
    buffer->channelsCapacity = buffer->channelsEnd;
    buffer->frameCount = host->frameCount;
    return 1;
  }
};

// Streams `signal` (one vector per block channel) through the stream exports in blocks whose sizes
// come from `nextBlock`, and returns what came back.
template <class ProcessStreamFn>
Channels StreamThrough(ProcessStreamFn processStream, CEffectInstance* instance, TestHost& host,
                       Channels signal, const std::function<std::uint32_t()>& nextBlock) {
  const std::size_t length = signal.empty() ? 0 : signal[0].size();
  for (std::size_t done = 0; done < length;) {
    const std::size_t block = std::min<std::size_t>(nextBlock(), length - done);
    host.pointers.clear();
    for (auto& channel : signal) host.pointers.push_back(channel.data() + done);
    host.frameCount = static_cast<std::uint32_t>(block);
    StreamBuffer buffer{};
    processStream(&buffer, instance);
    done += block;
  }
  return signal;
}

}  // namespace veltrane::test
