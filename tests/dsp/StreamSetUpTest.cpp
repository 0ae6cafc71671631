#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using veltrane::test::kIdentityCurve;
using veltrane::test::SetCurve;

struct Geometry {
  std::uint32_t frameLength;
  std::uint8_t overlapRequest;
  std::uint32_t fftLength;
  std::int32_t fftOrder;
  std::uint8_t overlap;
  std::uint32_t hopSize;
};

TEST(SetUpStream, RoundsFrameLengthAndOverlapToPowersOfTwo) {
  const Geometry cases[] = {
      {4096, 4, 4096, 12, 4, 512}, {100, 4, 128, 7, 4, 16},      {300, 4, 256, 8, 4, 32},
      {4096, 3, 4096, 12, 4, 512}, {4096, 2, 4096, 12, 2, 1024},
  };
  for (const Geometry& g : cases) {
    veltrane::test::Engine instance;
    instance.stream.SetUpStream(44100, 1, 2, g.frameLength, g.overlapRequest);
    ASSERT_TRUE(instance.stream.StreamIsOpen());
    EXPECT_EQ(instance.stream.fftLength, g.fftLength) << g.frameLength;
    EXPECT_EQ(instance.stream.fftOrder, g.fftOrder);
    EXPECT_EQ(instance.stream.overlap, g.overlap) << int{g.overlapRequest};
    EXPECT_EQ(instance.stream.hopSize, g.hopSize);
    EXPECT_EQ(instance.stream.synthesisLength, g.fftLength / 2);
    EXPECT_EQ(instance.stream.binCount, static_cast<std::int32_t>(g.fftLength / 2 + 1));
    EXPECT_EQ(instance.stream.overlapAdd[0].size(), g.fftLength / 2 + g.hopSize);
    EXPECT_EQ(instance.stream.workFrame[0].size(), g.fftLength + 2);
  }
}

TEST(SetUpStream, BinWidthIsTheRateOver4096) {
  for (const std::int32_t rate : {0, 8000, 44100, 48000, 96000, 192000}) {
    veltrane::test::Engine instance;
    instance.stream.SetUpStream(rate, 2, 2, 4096, 4);
    EXPECT_EQ(instance.stream.binWidth, rate / 4096.0) << rate;
  }
}

TEST(SetUpStream, WindowsAreSymmetricHannWindows) {
  veltrane::test::Engine instance;
  instance.stream.SetUpStream(44100, 1, 2, 4096, 4);
  for (const auto* window : {&instance.stream.analysisWindow, &instance.stream.synthesisWindow}) {
    const std::size_t n = window->size();
    EXPECT_EQ((*window)[0], 0.0f);
    EXPECT_EQ((*window)[n / 2 - 1], (*window)[n / 2]);
    EXPECT_NEAR((*window)[n / 2], 1.0f, 1e-6);
    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ((*window)[k], (*window)[n - 1 - k]) << k;
  }
  EXPECT_EQ(instance.stream.analysisWindow.size(), 4096u);
  EXPECT_EQ(instance.stream.synthesisWindow.size(), 2048u);
}

TEST(SetUpStream, SecondSetUpClearsEverythingAndKeepsTheBuffers) {
  veltrane::test::Engine instance;
  SetCurve(instance.map, kIdentityCurve);
  instance.stream.SetUpStream(44100, 2, 2, 4096, 4);
  const float* fifo = instance.stream.inputFifo[1].data();
  const std::vector<float> window(instance.stream.analysisWindow.data(),
                                  instance.stream.analysisWindow.data() + 4096);
  for (auto* channels : {&instance.stream.inputFifo, &instance.stream.outputFifo, &instance.stream.overlapAdd,
                         &instance.stream.analysisFrame, &instance.stream.workFrame}) {
    for (int c = 0; c < 2; ++c) std::fill_n((*channels)[c].data(), (*channels)[c].size(), 1.0f);
  }
  instance.stream.firstFrame = false;
  instance.stream.SetUpStream(44100, 2, 2, 4096, 4);
  EXPECT_TRUE(instance.stream.firstFrame);
  EXPECT_EQ(instance.stream.inputFifo[1].data(), fifo);
  EXPECT_EQ(std::memcmp(window.data(), instance.stream.analysisWindow.data(), 4096 * sizeof(float)), 0);
  for (auto* channels : {&instance.stream.inputFifo, &instance.stream.outputFifo, &instance.stream.overlapAdd,
                         &instance.stream.analysisFrame, &instance.stream.workFrame}) {
    for (int c = 0; c < 2; ++c) {
      for (std::size_t k = 0; k < (*channels)[c].size(); ++k) ASSERT_EQ((*channels)[c][k], 0.0f);
    }
  }
}

TEST(SetUpStream, ChannelCountOutsideOneToEightOpensNoStream) {
  for (const std::int32_t channels : {0, -1, 9, 65535}) {
    veltrane::test::Engine instance;
    instance.stream.SetUpStream(44100, 2, 2, 4096, 4);
    instance.stream.SetUpStream(44100, channels, 2, 4096, 4);
    EXPECT_FALSE(instance.stream.StreamIsOpen()) << channels;
    EXPECT_TRUE(instance.stream.outSpectrum.empty());
    EXPECT_TRUE(instance.stream.inputFifo[0].empty());
  }
  veltrane::test::Engine eight;
  eight.stream.SetUpStream(44100, 8, 2, 4096, 4);
  EXPECT_TRUE(eight.stream.StreamIsOpen());
  EXPECT_FALSE(eight.stream.overlapAdd[7].empty());
}

}  // namespace
