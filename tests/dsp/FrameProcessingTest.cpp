/*
 * Checks the engine's frame and hop processing against the same arithmetic written out step by
 * step. One test compares a frame processed before and after the stream's first hop. The other
 * feeds the same noise to the engine and to a plain model that keeps its own history and overlap
 * sum per channel and takes the windows and the spectrum remap from a second engine. Each hop
 * builds on what earlier ones left behind, so both sides must start fresh and get the same hops in
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "EngineTestSupport.h"
#include "dsp/AlignedBuffer.h"
#include "dsp/Fft.h"

namespace {

using veltrane::test::Channels;
using veltrane::test::Engine;
using veltrane::test::Noise;
using veltrane::test::SetCurve;

Channels NoiseChannels(int channels, std::size_t length, unsigned seed = 1) {
  Channels out;
  for (int c = 0; c < channels; ++c) out.push_back(Noise(length, seed + c));
  return out;
}

// The first hop windows only the middle of its frame; later hops the whole frame.
TEST(ProcessFrame, FirstHopWindowsOnlyTheMiddleOfTheSynthesisFrame) {
  Engine engine;
  SetCurve(engine.map, {{10, 10}, {5000, 9000}, {22050, 22050}});
  engine.stream.SetUpStream(44100, 1, 2, 4096, 4);
  std::vector<float> frame = Noise(4098, 8);
  std::vector<float> first = frame;
  std::vector<float> later = frame;
  // Must come before any ProcessHop, since that ends the first-hop state.
  engine.stream.ProcessFrame(first.data(), first.data());
  std::vector<float> silence(512, 0.0f);
  float* hop[] = {silence.data()};
  engine.stream.ProcessHop(hop);  // the first hop of the stream
  ASSERT_FALSE(engine.stream.NextHopIsFirst());
  engine.stream.ProcessFrame(later.data(), later.data());
  const float* window = engine.stream.SynthesisWindow().data();
  for (int k = 0; k < 2048; ++k) {
    if (k >= 512 && k < 1536) {
      ASSERT_EQ(first[k], later[k]) << k;
    } else {
      ASSERT_EQ(first[k] * window[k], later[k]) << k;
    }
  }
}

// One hop per channel as stated, step by step, on the reference's own frames; only the remap of the
// spectrum is the engine's.
struct LiteralHops {
  explicit LiteralHops(const std::vector<CurvePoint>& curve, int channels) : frames(channels) {
    SetCurve(remap.map, curve);
    remap.stream.SetUpStream(44100, channels, 2, 4096, 4);
    for (Frames& f : frames) {
      f.analysis.assign(4096, 0.0f);
      // The extra 512 floats let a later frame be added one hop further on before the sum is
      // shifted.
      f.sum.assign(2048 + 512, 0.0f);
    }
    // A 4096-point real FFT gives 2049 complex bins, hence 4098 floats.
    work.Resize(4098);
    spectrum.Resize(4098);
    remapped.Resize(4098);
  }
  void Hop(Channels& hop) {
    const auto& plans = veltrane::dsp::FftPlansFor(12);
    for (std::size_t c = 0; c < frames.size(); ++c) {
      Frames& f = frames[c];
      std::memmove(f.analysis.data(), f.analysis.data() + 512, 3584 * sizeof(float));
      std::memcpy(f.analysis.data() + 3584, hop[c].data(), 512 * sizeof(float));
      std::copy(f.analysis.begin(), f.analysis.end(), work.data());
      for (int k = 0; k < 4096; ++k) work[k] *= remap.stream.AnalysisWindow()[k];
      veltrane::dsp::ForwardRealFft(plans, work.data(), spectrum.data());
      remap.stream.RemapSpectrum(spectrum.data(), remapped.data());
      veltrane::dsp::InverseRealFft(plans, remapped.data(), work.data());
      std::memmove(work.data(), work.data() + 1024, 2048 * sizeof(float));
      for (int k = first ? 512 : 0; k < (first ? 1536 : 2048); ++k)
        work[k] *= remap.stream.SynthesisWindow()[k];
      // A later frame goes in at 512 and the shift below brings it to 0, so its sample 0 lands
      // where the previous frame's sample 512 was. The first frame has nothing before it, goes in
      // at 0 and is not shifted.
      for (int k = 0; k < 2048; ++k) f.sum[(first ? 0 : 512) + k] += work[k];
      if (!first) {
        std::memmove(f.sum.data(), f.sum.data() + 512, 2048 * sizeof(float));
        // Left as it was, the old tail would be counted twice under the next frame.
        std::fill(f.sum.begin() + 2048, f.sum.end(), 0.0f);
      }
      for (int k = 0; k < 512; ++k) hop[c][k] = f.sum[k] * 0.5f;
    }
    // Cleared after the channel loop, so that every channel gets the first-hop treatment.
    first = false;
  }
  struct Frames {
    std::vector<float> analysis;
    std::vector<float> sum;
  };
  Engine remap;
  std::vector<Frames> frames;
  veltrane::dsp::AlignedBuffer<float> work;  // FFTW's arrays keep its planning alignment
  veltrane::dsp::AlignedBuffer<float> spectrum;
  veltrane::dsp::AlignedBuffer<float> remapped;
  bool first = true;
};

TEST(ProcessHop, BitIdenticalToTheLiteralSteps) {
  const std::vector<std::vector<CurvePoint>> curves = {
      {{10, 10}, {5000, 9000}, {22050, 22050}},
      {{10, 10}, {2000, 8000}, {4000, 3000}, {9000, 12000}, {22050, 22050}},  // folded
  };
  for (const auto& curve : curves) {
    Engine engine;
    SetCurve(engine.map, curve);
    engine.stream.SetUpStream(44100, 2, 2, 4096, 4);
    LiteralHops literal(curve, 2);
    // Twelve hops go past the eight (8 * 512 = 4096) that fill the analysis frame, so the later
    // ones run on noise alone.
    const Channels input = NoiseChannels(2, 512 * 12, 5);
    for (int h = 0; h < 12; ++h) {
      Channels hop(2);
      for (int c = 0; c < 2; ++c) hop[c].assign(input[c].begin() + 512 * h, input[c].begin() + 512 * (h + 1));
      Channels expected = hop;
      const std::array<float*, 2> channels = {hop[0].data(), hop[1].data()};
      engine.stream.ProcessHop(channels.data());
      literal.Hop(expected);
      for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(std::memcmp(hop[c].data(), expected[c].data(), 512 * sizeof(float)), 0)
            << "curve of " << curve.size() << " points, hop " << h << ", channel " << c;
      }
    }
  }
}

}  // namespace
