// The spectral engine's cost per hop next to its floor, one forward and one inverse FFT.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "BenchCurves.h"
#include "FastestBatch.h"
#include "dsp/AlignedBuffer.h"
#include "dsp/Fft.h"
#include "dsp/MagnitudeRemap.h"
#include "dsp/RemapPlan.h"
#include "dsp/SpectralStream.h"
#include "graph/CGraphDataMgr.h"
#include "graph/PointArrayBlock.h"

namespace {

using veltrane::bench::LoadCurve;
using veltrane::bench::MonotoneCurve;
using veltrane::bench::Noise;
using veltrane::dsp::AlignedBuffer;
using veltrane::dsp::SpectralStream;

// A map and the stream that reads its curve, as an instance holds them.
struct Engine {
  CGraphDataMgr map;
  SpectralStream stream{map.curve()};
};

// Curves of the most points the map holds that fold, each output frequency drawn from several sources.
// A zigzag: x evenly spaced, y at random over the whole range.
std::vector<CurvePoint> ZigzagCurve() {
  std::mt19937 random(4);
  std::uniform_real_distribution<double> y(10.0, 22050.0);
  auto curve = MonotoneCurve(65535);
  for (CurvePoint& p : curve) p.yLinear = y(random);
  return curve;
}

// 100 teeth, each rising over the whole range and dropping back at once.
std::vector<CurvePoint> SawtoothCurve() {
  auto curve = MonotoneCurve(65535);
  for (std::size_t k = 0; k < curve.size(); ++k) {
    const double t = static_cast<double>(k * 100 % curve.size()) / curve.size();
    curve[k].yLinear = 10.0 + 22040.0 * t;
  }
  return curve;
}

// The monotone curve and its mirror image: up to the top in the first half, down again in the second.
std::vector<CurvePoint> MirroredCurve() {
  auto curve = MonotoneCurve(65535);
  const std::size_t last = curve.size() - 1;
  for (std::size_t k = 0; k < curve.size(); ++k) {
    const double t = 1.0 - std::fabs(2.0 * static_cast<double>(k) / last - 1.0);
    curve[k].yLinear = 10.0 + 17632.0 * std::pow(t, 1.3);
  }
  return curve;
}

// The fastest repetition: on a shared machine the one least disturbed by others.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

using veltrane::bench::FastestBatch;

// The floor, the hops and the spectrum's rebuild: each benchmark iteration is one run of
// FastestBatch::kBatch calls; the counter fastest_ns (and for the coherent sound coherent_ns and
// exact_ns) gives a call's time in the fastest run.
void BM_FftPairFloor(benchmark::State& state) {
  // FFTW's two transforms alone, on three arrays as a hop uses them: the frame stays, the spectrum is
  // written by the forward transform and read by the inverse one, which writes the third.
  const auto& plans = veltrane::dsp::FftPlansFor(12);
  AlignedBuffer<float> frame;
  AlignedBuffer<float> spectrum;
  AlignedBuffer<float> samples;
  for (auto* buffer : {&frame, &spectrum, &samples}) buffer->Resize(4098);
  const auto input = Noise(4096, 1);
  std::copy(input.begin(), input.end(), frame.data());
  FastestBatch fastest;
  for (auto _ : state) {
    fastest.Run([&] {
      veltrane::dsp::ForwardRealFft(plans, frame.data(), spectrum.data());
      veltrane::dsp::UnscaledInverseRealFft(plans, spectrum.data(), samples.data());
      benchmark::DoNotOptimize(samples.data());
    });
  }
  state.counters["fastest_ns"] = fastest.Nanoseconds();
}
BENCHMARK(BM_FftPairFloor)->ComputeStatistics("min", Fastest);

// An engine fed noise a hop at a time through ProcessHop.
class HopStream {
 public:
  HopStream(const std::vector<CurvePoint>& curve, int channels, int rate, veltrane::dsp::SoundMode mode)
      : hop_(channels, std::vector<float>(512)) {
    LoadCurve(engine_.map, curve);
    engine_.stream.SetUpStream(rate, channels, 2, 4096, 4);
    engine_.stream.SetSoundMode(mode);
    for (int c = 0; c < channels; ++c) input_.push_back(Noise(512 * 64, 10 + c));
    for (auto& h : hop_) pointers_.push_back(h.data());
  }
  void Hop() {
    for (std::size_t c = 0; c < hop_.size(); ++c)
      std::copy_n(input_[c].data() + position_, 512, hop_[c].data());
    position_ = (position_ + 512) % input_[0].size();
    engine_.stream.ProcessHop(pointers_.data());
    benchmark::DoNotOptimize(hop_[0].data());
  }

 private:
  Engine engine_;
  std::vector<std::vector<float>> input_;
  std::vector<std::vector<float>> hop_;
  std::vector<float*> pointers_;
  std::size_t position_ = 0;
};

// Hops of one sound: fastest_ns is a hop of all channels; the time per channel is that over the
// channel count.
void TimeHops(benchmark::State& state, const std::vector<CurvePoint>& curve, int channels, int rate) {
  HopStream stream(curve, channels, rate, veltrane::dsp::SoundMode::exact);
  FastestBatch fastest;
  for (auto _ : state) fastest.Run([&] { stream.Hop(); });
  state.counters["fastest_ns"] = fastest.Nanoseconds();
  // Channel hops per second, and how many times faster than the audio it produces.
  state.counters["channel_hops"] =
      benchmark::Counter(channels * FastestBatch::kBatch, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["x_realtime"] =
      benchmark::Counter(512.0 / rate * FastestBatch::kBatch, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Hop(benchmark::State& state) {
  TimeHops(state, MonotoneCurve(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)),
           static_cast<int>(state.range(2)));
}
BENCHMARK(BM_Hop)
    ->ComputeStatistics("min", Fastest)
    ->ArgNames({"points", "channels", "rate"})
    ->ArgsProduct({{2, 100, 4096, 65535}, {1, 2, 8}, {44100}})
    ->Args({65535, 8, 192000});

// One channel's hop with a folded curve of 65535 points.
void BM_FoldedHop(benchmark::State& state, std::vector<CurvePoint> (*curve)()) {
  TimeHops(state, curve(), 1, 44100);
}
BENCHMARK_CAPTURE(BM_FoldedHop, zigzag, ZigzagCurve)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_FoldedHop, sawtooth, SawtoothCurve)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_FoldedHop, mirrored, MirroredCurve)->ComputeStatistics("min", Fastest);

// The coherent sound's hop, one channel, beside the exact one on the same curve in runs that take
// turns, so that both meet the same machine: the ratio holds where the times drift with the load.
void TimeCoherentAgainstExact(benchmark::State& state, const std::vector<CurvePoint>& curve) {
  HopStream coherent(curve, 1, 44100, veltrane::dsp::SoundMode::coherent);
  HopStream exact(curve, 1, 44100, veltrane::dsp::SoundMode::exact);
  FastestBatch fastestCoherent;
  FastestBatch fastestExact;
  for (auto _ : state) {
    fastestCoherent.Run([&] { coherent.Hop(); });
    fastestExact.Run([&] { exact.Hop(); });
  }
  state.counters["coherent_ns"] = fastestCoherent.Nanoseconds();
  state.counters["exact_ns"] = fastestExact.Nanoseconds();
}

// A monotone curve of 2 and 65535 points, and the folded curves.
void BM_CoherentHop(benchmark::State& state) {
  TimeCoherentAgainstExact(state, MonotoneCurve(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_CoherentHop)->ComputeStatistics("min", Fastest)->ArgName("points")->Arg(2)->Arg(65535);

void BM_CoherentFoldedHop(benchmark::State& state, std::vector<CurvePoint> (*curve)()) {
  TimeCoherentAgainstExact(state, curve());
}
BENCHMARK_CAPTURE(BM_CoherentFoldedHop, zigzag, ZigzagCurve)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_CoherentFoldedHop, sawtooth, SawtoothCurve)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_CoherentFoldedHop, mirrored, MirroredCurve)->ComputeStatistics("min", Fastest);

// One frame's spectrum rebuilt (magnitudes, remap and rephasing, RemapSpectrum) on its own: the part
// of a hop that is neither a transform, a window nor the overlap-add. The spectra of noise frames
// take turns, as in a stream.
void BM_RemapSpectrum(benchmark::State& state) {
  Engine engine;
  LoadCurve(engine.map, MonotoneCurve(static_cast<int>(state.range(0))));
  engine.stream.SetUpStream(44100, 1, 2, 4096, 4);
  SpectralStream& stream = engine.stream;
  constexpr int kTurns = 16;
  std::vector<AlignedBuffer<float>> spectra(kTurns);
  for (int turn = 0; turn < kTurns; ++turn) {
    AlignedBuffer<float> frame;
    frame.Resize(4098);
    spectra[turn].Resize(4098);
    const auto input = Noise(4096, 20 + turn);
    std::copy(input.begin(), input.end(), frame.data());
    veltrane::dsp::ForwardRealFft(stream.Plans(), frame.data(), spectra[turn].data());
  }
  AlignedBuffer<float> out;
  out.Resize(4098);
  int turn = 0;
  FastestBatch fastest;
  for (auto _ : state) {
    fastest.Run([&] {
      stream.RemapSpectrum(spectra[turn].data(), out.data());
      turn = (turn + 1) % kTurns;
      benchmark::DoNotOptimize(out.data());
    });
  }
  state.counters["fastest_ns"] = fastest.Nanoseconds();
}
BENCHMARK(BM_RemapSpectrum)->ComputeStatistics("min", Fastest)->Arg(4096);

// The remap of one frame's magnitudes alone: the plan walk and the direct scan it replaces. The
// spectra take turns, as frames do, so that the branch predictor cannot learn where the peaks are.
template <bool kDirect>
void BM_RemapMagnitudes(benchmark::State& state) {
  const auto curve = MonotoneCurve(static_cast<int>(state.range(0)));
  const double binWidth = 44100.0 / 4096.0;
  std::vector<float> spectra = Noise(2049 * 16, 3);
  for (float& m : spectra) m = std::fabs(m);
  std::size_t turn = 0;
  std::vector<float> G(2049);
  veltrane::dsp::RemapPlan plan;
  plan.Prepare(binWidth, 2049);
  plan.Build(curve.data(), static_cast<std::uint16_t>(curve.size()));
  for (auto _ : state) {
    const float* M = spectra.data() + 2049 * turn;
    turn = (turn + 1) % 16;
    if (kDirect) {
      veltrane::dsp::RemapMagnitudesDirect(curve.data(), static_cast<std::uint16_t>(curve.size()), binWidth,
                                           2049, M, G.data());
    } else {
      plan.Apply(M, G.data());
    }
    benchmark::DoNotOptimize(G.data());
  }
}
BENCHMARK(BM_RemapMagnitudes<false>)->Name("BM_RemapPlan")->Arg(2)->Arg(100)->Arg(4096)->Arg(65535);
BENCHMARK(BM_RemapMagnitudes<true>)
    ->Name("BM_RemapDirect")
    ->Arg(2)
    ->Arg(100)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemapMagnitudes<true>)
    ->Name("BM_RemapDirect")
    ->Arg(65535)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Working out the plan again after an edit of the curve.
void BM_RemapPlanBuild(benchmark::State& state) {
  const auto curve = MonotoneCurve(static_cast<int>(state.range(0)));
  veltrane::dsp::RemapPlan plan;
  plan.Prepare(44100.0 / 4096.0, 2049);
  for (auto _ : state) plan.Build(curve.data(), static_cast<std::uint16_t>(curve.size()));
}
BENCHMARK(BM_RemapPlanBuild)->Arg(2)->Arg(4096)->Arg(65535);

void BM_FoldedPlanBuild(benchmark::State& state, std::vector<CurvePoint> (*make)()) {
  const auto curve = make();
  veltrane::dsp::RemapPlan plan;
  plan.Prepare(44100.0 / 4096.0, 2049);
  for (auto _ : state) plan.Build(curve.data(), static_cast<std::uint16_t>(curve.size()));
}
BENCHMARK_CAPTURE(BM_FoldedPlanBuild, zigzag, ZigzagCurve);
BENCHMARK_CAPTURE(BM_FoldedPlanBuild, sawtooth, SawtoothCurve);
BENCHMARK_CAPTURE(BM_FoldedPlanBuild, mirrored, MirroredCurve);

}  // namespace

BENCHMARK_MAIN();
