/*
 * Checks what SetUpStream makes of its arguments: the rounded frame geometry, the bin width, the
 * two windows, and whether a stream opens at all. Most tests set up a new engine and read the
 * results back through the stream's accessors. The restart test also streams noise through
 * ExchangeSamples, because only a used stream has state that a second set-up must clear.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EngineTestSupport.h"

namespace {

using veltrane::test::kIdentityCurve;
using veltrane::test::SetCurve;

// The first two fields are what is asked for, the other four what the stream must report.
struct Geometry {
  std::uint32_t frameLength;
  std::uint8_t overlapRequest;
  std::uint32_t fftLength;
  std::int32_t fftOrder;
  std::uint8_t overlap;
  std::uint32_t hopSize;
};

TEST(SetUpStream, RoundsFrameLengthAndOverlapToPowersOfTwo) {
  // The hop is half the transform length divided by the overlap: 4096 / 2 / 4 = 512, and 128 / 2 /
  // 4 = 16. A length of 100 goes up to 128 while 300 goes down to 256, and an overlap of 3 becomes
  // 4.
  const Geometry cases[] = {
      {4096, 4, 4096, 12, 4, 512}, {100, 4, 128, 7, 4, 16},      {300, 4, 256, 8, 4, 32},
      {4096, 3, 4096, 12, 4, 512}, {4096, 2, 4096, 12, 2, 1024},
  };
  for (const Geometry& g : cases) {
    veltrane::test::Engine instance;
    instance.stream.SetUpStream(44100, 1, 2, g.frameLength, g.overlapRequest);
    ASSERT_TRUE(instance.stream.StreamIsOpen());
    EXPECT_EQ(instance.stream.FftLength(), g.fftLength) << g.frameLength;
    EXPECT_EQ(instance.stream.FftOrder(), g.fftOrder);
    EXPECT_EQ(instance.stream.Overlap(), g.overlap) << int{g.overlapRequest};
    EXPECT_EQ(instance.stream.HopSize(), g.hopSize);
    EXPECT_EQ(instance.stream.SynthesisLength(), g.fftLength / 2);
    EXPECT_EQ(instance.stream.BinCount(), static_cast<std::int32_t>(g.fftLength / 2 + 1));
    // The latency follows from the transform length alone: 4096 gives 3072 with an overlap of 4
    // and of 2.
    EXPECT_EQ(instance.stream.Latency(), g.fftLength * 3 / 4);
  }
}

TEST(SetUpStream, BinWidthIsTheRateOver4096) {
  for (const std::int32_t rate : {0, 8000, 44100, 48000, 96000, 192000}) {
    veltrane::test::Engine instance;
    instance.stream.SetUpStream(rate, 2, 2, 4096, 4);
    // Exact equality holds because dividing by a power of two only changes a double's exponent.
    EXPECT_EQ(instance.stream.BinWidth(), rate / 4096.0) << rate;
  }
}

TEST(SetUpStream, WindowsAreSymmetricHannWindows) {
  veltrane::test::Engine instance;
  instance.stream.SetUpStream(44100, 1, 2, 4096, 4);
  for (const auto* window : {&instance.stream.AnalysisWindow(), &instance.stream.SynthesisWindow()}) {
    const std::size_t n = window->size();
    EXPECT_EQ((*window)[0], 0.0f);
    // With an even length the peak falls between the two middle samples. They are equal and just
    // miss 1, by about 6e-7 in the window of 2048, hence the tolerance.
    EXPECT_EQ((*window)[n / 2 - 1], (*window)[n / 2]);
    EXPECT_NEAR((*window)[n / 2], 1.0f, 1e-6);
    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ((*window)[k], (*window)[n - 1 - k]) << k;
  }
  EXPECT_EQ(instance.stream.AnalysisWindow().size(), 4096u);
  EXPECT_EQ(instance.stream.SynthesisWindow().size(), 2048u);
}

// A second set-up starts the stream afresh: after a stream of noise, the same input gives the bits
// of a stream set up once, and the stream holds no more memory than before.
TEST(SetUpStream, SecondSetUpStartsAfresh) {
  // Streams both channels in place in blocks of 700 and returns them end to end. The vectors are
  // taken by value, so the caller's input can be used for a second run.
  const auto run = [](veltrane::dsp::SpectralStream& stream, std::vector<float> left,
                      std::vector<float> right) {
    float* channels[] = {left.data(), right.data()};
    for (std::size_t done = 0; done + 700 <= left.size(); done += 700) {
      float* block[] = {channels[0] + done, channels[1] + done};
      stream.ExchangeSamples(block, 2, 700);
    }
    // The insertion may move the storage of left, so the pointers in channels must not be used
    // after it.
    left.insert(left.end(), right.begin(), right.end());
    return left;
  };
  const std::vector<float> left = veltrane::test::Noise(14000, 1);
  const std::vector<float> right = veltrane::test::Noise(14000, 2);
  veltrane::test::Engine once;
  SetCurve(once.map, kIdentityCurve);
  once.stream.SetUpStream(44100, 2, 2, 4096, 4);
  veltrane::test::Engine twice;
  SetCurve(twice.map, kIdentityCurve);
  twice.stream.SetUpStream(44100, 2, 2, 4096, 4);
  const std::size_t held = twice.stream.HeldBytes();
  // 9100 = 17 * 512 + 396, so the noise stops partway through a hop and leaves a FIFO position for
  // the second set-up to reset.
  run(twice.stream, veltrane::test::Noise(9100, 3), veltrane::test::Noise(9100, 4));
  ASSERT_FALSE(twice.stream.NextHopIsFirst());
  twice.stream.SetUpStream(44100, 2, 2, 4096, 4);
  EXPECT_TRUE(twice.stream.NextHopIsFirst());
  EXPECT_EQ(twice.stream.FifoPosition(), 0u);
  EXPECT_EQ(twice.stream.HeldBytes(), held);
  const std::vector<float> expected = run(once.stream, left, right);
  const std::vector<float> got = run(twice.stream, left, right);
  EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0);
}

TEST(SetUpStream, ChannelCountOutsideOneToEightOpensNoStream) {
  for (const std::int32_t channels : {0, -1, 9, 65535}) {
    veltrane::test::Engine instance;
    // A valid set-up comes first, so the refused one must also close the open stream and give back
    // its memory.
    instance.stream.SetUpStream(44100, 2, 2, 4096, 4);
    instance.stream.SetUpStream(44100, channels, 2, 4096, 4);
    EXPECT_FALSE(instance.stream.StreamIsOpen()) << channels;
    EXPECT_EQ(instance.stream.HeldBytes(), 0u);
  }
  veltrane::test::Engine eight;
  eight.stream.SetUpStream(44100, 8, 2, 4096, 4);
  EXPECT_TRUE(eight.stream.StreamIsOpen());
  EXPECT_EQ(eight.stream.Channels(), 8);
}

}  // namespace
