// The FFT pair (4096-point real forward and inverse) with the module's plans, with FFTW's estimate
// alone, and with freshly measured plans; and the maker of the module's wisdom:
//   bench_fft_plans --make-wisdom [TRIES]   prints the wisdom of the fastest of TRIES patient plannings
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/AlignedBuffer.h"
#include "dsp/Fft.h"

namespace {

using veltrane::dsp::AlignedBuffer;
using veltrane::dsp::FftPlans;

// Times a forward and inverse transform round trip on plans obtained in different ways, or
// searches for good plans and prints their wisdom. Benchmarks and search share RunPair, so both
// measure the same work. The search keeps the wisdom text of its quickest try, and main chooses
// between the two uses.
constexpr int kOrder = 12;
constexpr int kLength = 1 << kOrder;

struct Buffers {
  Buffers() {
    // 4096 real samples transform to 2049 complex bins, which take 4098 floats: hence the two
    // extra.
    samples.Resize(kLength + 2);
    spectrum.Resize(kLength + 2);
    for (int k = 0; k < kLength; ++k) samples.data()[k] = static_cast<float>((k * 7919) % 1000) / 1000.0f;
  }
  AlignedBuffer<float> samples;
  AlignedBuffer<float> spectrum;
};

void RunPair(const FftPlans& plans, Buffers& b) {
  veltrane::dsp::ForwardRealFft(plans, b.samples.data(), b.spectrum.data());
  veltrane::dsp::UnscaledInverseRealFft(plans, b.spectrum.data(), b.samples.data());
  // The inverse leaves the samples 4096 times too large. They are the next pair's input, so
  // without this they would overflow float within about a dozen pairs.
  veltrane::dsp::Scale(1.0f / kLength, b.samples.data(), kLength);
}

double SecondsPerPair(const FftPlans& plans) {
  Buffers b;
  double best = 1e9;
  for (int round = 0; round < 30; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 500; ++i) RunPair(plans, b);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Keeps the smallest of the 30 round means, so a disturbed round does not count.
    best = std::min(best, took.count() / 500);
  }
  return best;
}

void BM_ModulePlans(benchmark::State& state) {
  const FftPlans& plans = veltrane::dsp::FftPlansFor(kOrder);
  Buffers b;
  for (auto _ : state) {
    RunPair(plans, b);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ModulePlans);

void BM_FreshPlans(benchmark::State& state) {
  // Wisdom already in the process could hand the planner a ready plan, even under FFTW_ESTIMATE.
  fftwf_forget_wisdom();
  FftPlans plans = veltrane::dsp::MakeFftPlans(kOrder, static_cast<unsigned>(state.range(0)));
  Buffers b;
  for (auto _ : state) {
    RunPair(plans, b);
    benchmark::ClobberMemory();
  }
  veltrane::dsp::DestroyFftPlans(plans);
}
BENCHMARK(BM_FreshPlans)->ArgName("flags")->Arg(FFTW_ESTIMATE)->Arg(FFTW_MEASURE);

int MakeWisdom(int tries) {
  std::string best;
  double bestSeconds = 1e9;
  for (int t = 0; t < tries; ++t) {
    // Starting each try without wisdom makes it plan anew, and the text exported below holds this
    // try's results alone.
    fftwf_forget_wisdom();
    FftPlans plans = veltrane::dsp::MakeFftPlans(kOrder, FFTW_PATIENT);
    const double seconds = SecondsPerPair(plans);
    // Progress goes to stderr, so that stdout carries only the wisdom.
    std::fprintf(stderr, "try %d: %.2f us\n", t + 1, seconds * 1e6);
    if (seconds < bestSeconds) {
      bestSeconds = seconds;
      char* wisdom = fftwf_export_wisdom_to_string();
      best = wisdom;
      fftwf_free(wisdom);
    }
    veltrane::dsp::DestroyFftPlans(plans);
  }
  std::fputs(best.c_str(), stdout);
  return best.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--make-wisdom") == 0) {
    // A count of 0, or text that is no number, becomes one try.
    return MakeWisdom(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
