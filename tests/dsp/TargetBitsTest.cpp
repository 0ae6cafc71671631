// Every stage of a hop but the FFT gives the same bits on both targets: no x87 arithmetic (win32 is
// built for SSE2), no multiply and add fused into one rounding, and the windows' cosines round to the
// same floats. The digests below hold on both; the FFT's roundings do not (the two FFTW builds run
// codelets of their own, FftWisdom.h), which is why a whole stream's last bits differ between them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using veltrane::test::Engine;
using veltrane::test::SetCurve;

constexpr int kBins = 2049;

// FNV-1a over the floats' bits.
std::uint64_t Digest(const float* values, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t k = 0; k < count; ++k) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, values + k, sizeof bits);
    for (int b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xFFu)) * 1099511628211ull;
  }
  return hash;
}

// A spectrum from integers alone, the same on every target: peaks, valleys and plateaus.
std::vector<float> FixedSpectrum() {
  std::vector<float> spectrum(2 * kBins);
  std::uint32_t state = 12345;
  for (float& v : spectrum) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<float>(static_cast<std::int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 20);
  }
  spectrum[1] = 0.0f;
  spectrum[2 * kBins - 1] = 0.0f;
  return spectrum;
}

TEST(TargetBits, WindowsAndRemapAreTheSameOnEveryTarget) {
  struct Case {
    const char* label;
    std::vector<CurvePoint> curve;
    std::uint64_t remap;
  };
  const Case cases[] = {
      {"octave up", {{10, 20}, {11025, 22050}, {22050, 22050}}, 610103413516817669u},
      {"mirror", {{10, 22050}, {22050, 10}}, 15711737171051705784u},
      {"fold to 2k",
       {{10, 10}, {2000, 2000}, {4000, 10}, {6000, 2000}, {8000, 10}, {22050, 10}},
       6959007701676684533u},
  };
  const std::vector<float> spectrum = FixedSpectrum();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Engine engine;
    SetCurve(engine.map, c.curve);
    engine.stream.SetUpStream(44100, 1, 2, 4096, 4);
    EXPECT_EQ(Digest(engine.stream.analysisWindow.data(), 4096), 5016652660707112285u);
    EXPECT_EQ(Digest(engine.stream.synthesisWindow.data(), 2048), 4880197412375634721u);
    std::vector<float> remapped(2 * kBins);
    engine.stream.RemapSpectrum(spectrum.data(), remapped.data());
    EXPECT_EQ(Digest(remapped.data(), remapped.size()), c.remap);
  }
}

}  // namespace
