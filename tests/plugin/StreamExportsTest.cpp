#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "StreamHost.h"
#include "dsp/Fft.h"
#include "plugin/CEffectInstance.h"
#include "veltrane/veltrane.h"

namespace {

using veltrane::test::Channels;
using veltrane::test::kIdentityCurve;
using veltrane::test::Noise;
using veltrane::test::SetCurve;
using veltrane::test::StreamThrough;
using veltrane::test::TestHost;

// An instance with a curve, a registered test host and an open stream, driven through the exports.
struct Stream {
  explicit Stream(std::uint16_t channels, std::int32_t rate = 44100,
                  const std::vector<CurvePoint>& curve = {{10, 10}, {5000, 9000}, {22050, 22050}}) {
    SetCurve(instance.map, curve);
    EXPECT_EQ(SetStreamCallBack(TestHost::Deliver, &host, &instance), 1);
    Open(channels, rate);
  }
  void Open(std::uint16_t channels, std::int32_t rate = 44100) {
    const StreamFormat format{1, channels, rate};
    EXPECT_EQ(OpenStream(&instance, &format), 0);
  }
  Channels Run(Channels signal, std::function<std::uint32_t()> nextBlock) {
    return StreamThrough(ProcessStream, &instance, host, std::move(signal), nextBlock);
  }
  Channels Run(Channels signal, std::uint32_t block) {
    return Run(std::move(signal), [block] { return block; });
  }
  CEffectInstance instance;
  TestHost host;
};

Channels NoiseChannels(int channels, std::size_t length, unsigned seed = 1) {
  Channels out;
  for (int c = 0; c < channels; ++c) out.push_back(Noise(length, seed + c));
  return out;
}

TEST(ProcessStream, First512SamplesAreSilentAndThe513thTriggersTheFirstHop) {
  Stream stream(1);
  const auto out = stream.Run(NoiseChannels(1, 512), 512);
  for (float s : out[0]) ASSERT_EQ(s, 0.0f);
  EXPECT_TRUE(stream.instance.stream.firstFrame);
  EXPECT_EQ(stream.instance.stream.fifoPosition, 512u);
  stream.Run(NoiseChannels(1, 1), 1);
  EXPECT_FALSE(stream.instance.stream.firstFrame);
  EXPECT_EQ(stream.instance.stream.fifoPosition, 1u);
}

TEST(ProcessStream, OutputDoesNotDependOnTheBlockSizes) {
  const Channels input = NoiseChannels(2, 20000);
  Stream whole(2);
  const auto reference = whole.Run(input, 20000);
  Stream single(2);
  EXPECT_EQ(single.Run(input, 1), reference);
  Stream mixed(2);
  std::uint32_t sizes[] = {0, 7, 512, 1, 513, 4096, 300};
  int next = 0;
  EXPECT_EQ(mixed.Run(input, [&] { return sizes[next++ % 7]; }), reference);
}

TEST(ProcessStream, SecondOpenStreamEqualsOne) {
  const Channels input = NoiseChannels(2, 8000, 5);
  Stream once(2);
  const auto reference = once.Run(input, 1000);
  Stream twice(2);
  twice.Run(NoiseChannels(2, 5000, 9), 333);
  twice.Open(2);
  EXPECT_EQ(twice.instance.stream.fifoPosition, 0u);
  EXPECT_EQ(twice.Run(input, 1000), reference);
}

TEST(ProcessStream, CallbackReturningZeroChangesNothing) {
  Stream stream(1);
  stream.Run(NoiseChannels(1, 700), 700);
  const std::uint32_t position = stream.instance.stream.fifoPosition;
  std::vector<float> samples = Noise(64, 3);
  const std::vector<float> before = samples;
  stream.host.pointers = {samples.data()};
  stream.host.frameCount = 64;
  stream.host.deliver = false;
  StreamBuffer buffer{};
  buffer.processedCount = 99;
  EXPECT_EQ(ProcessStream(&buffer, &stream.instance), 0);
  EXPECT_EQ(buffer.processedCount, 0u);
  EXPECT_EQ(samples, before);
  EXPECT_EQ(stream.instance.stream.fifoPosition, position);
}

TEST(ProcessStream, ReturnsTheFrameCountAndAnEmptyBlockChangesNothing) {
  Stream stream(1);
  std::vector<float> samples(100, 0.25f);
  stream.host.pointers = {samples.data()};
  stream.host.frameCount = 100;
  StreamBuffer buffer{};
  EXPECT_EQ(ProcessStream(&buffer, &stream.instance), 100);
  EXPECT_EQ(buffer.processedCount, 100u);
  stream.host.frameCount = 0;
  EXPECT_EQ(ProcessStream(&buffer, &stream.instance), 0);
  EXPECT_EQ(buffer.processedCount, 0u);
  EXPECT_EQ(stream.instance.stream.fifoPosition, 100u);
}

// Without a callback or an open stream nothing is pulled, nothing is touched and 0 comes back.
TEST(ProcessStream, ProcessesNothingWithoutCallbackOrOpenStream) {
  struct Case {
    const char* what;
    bool callback;
    int channels;  // -1: never opened
    bool close;
  };
  const Case cases[] = {
      {"before OpenStream", true, -1, false},     {"after CloseStream", true, 2, true},
      {"no callback", false, 2, false},           {"opened with 0 channels", true, 0, false},
      {"opened with 9 channels", true, 9, false},
  };
  for (const Case& c : cases) {
    CEffectInstance instance;
    SetCurve(instance.map, kIdentityCurve);
    TestHost host;
    std::vector<float> samples = Noise(600, 4);
    const std::vector<float> before = samples;
    host.pointers = {samples.data(), samples.data()};
    host.frameCount = 600;
    if (c.callback) SetStreamCallBack(TestHost::Deliver, &host, &instance);
    if (c.channels >= 0) {
      const StreamFormat format{1, static_cast<std::uint16_t>(c.channels), 44100};
      OpenStream(&instance, &format);
    }
    if (c.close) {
      EXPECT_EQ(CloseStream(&instance), 1);
    }
    StreamBuffer buffer{};
    buffer.processedCount = 99;
    EXPECT_EQ(ProcessStream(&buffer, &instance), 0) << c.what;
    EXPECT_EQ(buffer.processedCount, 0u) << c.what;
    EXPECT_EQ(ProcessStream(nullptr, &instance), 0) << c.what;
    EXPECT_EQ(samples, before) << c.what;
    EXPECT_EQ(host.calls, 0) << c.what;
  }
  EXPECT_EQ(CloseStream(nullptr), 1);
}

TEST(ProcessStream, ChannelsBeyondTheStreamComeOutSilentAndMissingOnesAreFedSilence) {
  const Channels pair = NoiseChannels(2, 6000, 21);
  Stream reference(2);
  const auto expected = reference.Run({pair[0], std::vector<float>(6000, 0.0f)}, 700);

  Stream narrow(2);  // a block of one channel into a stereo stream
  EXPECT_EQ(narrow.Run({pair[0]}, 700)[0], expected[0]);

  Stream wide(1);  // three channels into a mono stream
  const auto out = wide.Run({pair[0], pair[1], pair[1]}, 700);
  EXPECT_EQ(out[0], expected[0]);
  for (int c : {1, 2}) {
    for (float s : out[c]) ASSERT_EQ(s, 0.0f);
  }
}

TEST(GetDelay, Is3072AtEveryRate) {
  for (const std::int32_t rate : {0, 8000, 44100, 96000, 192000}) {
    Stream stream(1, rate);
    EXPECT_EQ(GetDelay(&stream.instance, 12345), 3072) << rate;
  }
}

TEST(ProcessStream, SilenceStaysSilent) {
  struct Case {
    const char* what;
    std::int32_t rate;
    bool silentInput;
  };
  for (const Case& c : {Case{"zeros in", 44100, true}, Case{"sample rate 0", 0, false}}) {
    Stream stream(2, c.rate);
    const Channels input =
        c.silentInput ? Channels(2, std::vector<float>(9000, 0.0f)) : NoiseChannels(2, 9000);
    for (const auto& channel : stream.Run(input, 512)) {
      for (float s : channel) ASSERT_EQ(s, 0.0f) << c.what;
    }
  }
}

// The settings window edits the map on its own thread while the audio thread streams: the stream
// never waits for it, picks the edits up, and stays sound, in either sound.
TEST(ProcessStream, MapEditedOnAnotherThreadWhileStreaming) {
  for (const auto mode : {veltrane::dsp::SoundMode::exact, veltrane::dsp::SoundMode::coherent}) {
    Stream stream(2, 44100, kIdentityCurve);
    stream.instance.stream.SetSoundMode(mode);
    const std::uint64_t openedVersion = stream.instance.stream.CurveVersionInUse();
    std::atomic<bool> streaming{true};
    std::atomic<int> edits{0};
    std::thread editor([&] {
      for (int k = 0; streaming; ++k) {
        GraphPoint point{1000.0 + (k % 50) * 100.0, 3000.0 + (k % 7) * 1000.0, 0.0, 0.0, 0, 0};
        const int index = stream.instance.map.InsertPoint(point);
        // Every other point stays, up to a few: the curve keeps changing but stays one a person could draw.
        if (k % 2 == 0 || stream.instance.map.points().Count() > 12) stream.instance.map.DeletePoint(index);
        ++edits;
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // an editor leaves the map free mostly
      }
    });
    // The stream runs on until the editor has made many edits and a hop has taken one of them, however
    // late its thread starts and however the two threads are scheduled (under Wine a sleep can last
    // 15 ms, and on a loaded machine the edits can all fall between two runs); a stream that never takes
    // an edit fails at the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Channels out;
    do {
      out = stream.Run(NoiseChannels(2, 150000), 700);
    } while ((edits < 50 || stream.instance.stream.CurveVersionInUse() == openedVersion) &&
             std::chrono::steady_clock::now() < deadline);
    streaming = false;
    editor.join();
    EXPECT_GE(edits, 50);
    EXPECT_GT(stream.instance.stream.CurveVersionInUse(), openedVersion);
    // Once the edits stop, the next hop runs on the plan of the newest curve.
    stream.Run(NoiseChannels(2, 512), 512);
    std::vector<CurvePoint> curve(kMaxCurvePoints);
    std::uint16_t count = 0;
    std::uint64_t newest = 0;
    stream.instance.map.CopyCurve(curve.data(), count, newest);
    EXPECT_EQ(stream.instance.stream.CurveVersionInUse(), newest);
    for (const auto& channel : out) {
      for (float s : channel) ASSERT_TRUE(std::isfinite(s));
    }
  }
}

// An edit has its curve planned before it returns, and is heard from the next hop: the output before
// that hop is the output without the edit, and the hop itself already differs.
TEST(ProcessStream, AnEditIsHeardFromTheNextHop) {
  const Channels input = NoiseChannels(1, 40000);
  Stream steady(1);
  const Channels unchanged = steady.Run(input, 1000);
  Stream edited(1);
  int block = 0;
  const Channels out = edited.Run(input, [&] {
    if (block++ == 10) {  // before the block from sample 10000; the hop after it ends at 10240
      GraphPoint point{3000.0, 12000.0, 0.0, 0.0, 0, 0};
      edited.instance.map.InsertPoint(point);
    }
    return 1000u;
  });
  std::size_t first = 0;
  while (first < input[0].size() && out[0][first] == unchanged[0][first]) ++first;
  EXPECT_GE(first, 10240u);
  EXPECT_LT(first, 10240u + 512u);
}

// A sample that is not finite is taken as silence: the output is that of the same input with 0 in its
// place, bit for bit, on every channel and at every sample.
TEST(ProcessStream, NonFiniteSampleIsTakenAsSilence) {
  struct Case {
    std::uint32_t bits;  // quiet, negative and signalling NaNs, infinities
    int channel;
    std::size_t position;
  };
  const Case cases[] = {{0x7FC00000, 0, 0},
                        {0xFFC00001, 1, 777},
                        {0x7F800001, 0, 4095},
                        {0x7F800000, 1, 5120},
                        {0xFF800000, 0, 6001}};
  const Channels input = NoiseChannels(2, 12000, 31);
  for (const Case& c : cases) {
    Channels zeroed = input;
    zeroed[c.channel][c.position] = 0.0f;
    Channels poisoned = input;
    std::memcpy(&poisoned[c.channel][c.position], &c.bits, sizeof c.bits);
    Stream reference(2);
    Stream stream(2);
    const auto expected = reference.Run(zeroed, 700);
    const auto out = stream.Run(poisoned, 700);
    for (int ch = 0; ch < 2; ++ch) {
      ASSERT_EQ(std::memcmp(out[ch].data(), expected[ch].data(), out[ch].size() * sizeof(float)), 0)
          << std::hex << c.bits << " at " << std::dec << c.position << ", channel " << ch;
    }
  }
}

// Finite input of any size gives finite output, also from a curve that folds four bands onto one.
TEST(ProcessStream, InputOfAnySizeGivesFiniteOutput) {
  const std::vector<CurvePoint> fold = {{10, 10},     {2000, 2000}, {4000, 10},
                                        {6000, 2000}, {8000, 10},   {22050, 10}};
  std::vector<std::pair<const char*, std::vector<float>>> signals;
  for (const float level : {1e17f, 3e38f, FLT_MAX}) {
    std::vector<float> noise = Noise(12000, 33);
    for (float& s : noise) s = 2.0f * s * level;
    signals.emplace_back("noise", noise);
  }
  std::vector<float> alternating(12000);
  for (std::size_t n = 0; n < alternating.size(); ++n) alternating[n] = n % 2 == 0 ? FLT_MAX : -FLT_MAX;
  signals.emplace_back("alternating largest", alternating);
  signals.emplace_back("constant -3e38", std::vector<float>(12000, -3e38f));
  std::vector<float> impulses = Noise(12000, 34);  // ordinary frames, each loud one among them in turn
  for (const std::size_t n : {700u, 3001u, 5555u, 8190u}) impulses[n] = n % 2 == 0 ? FLT_MAX : -FLT_MAX;
  signals.emplace_back("impulses", impulses);
  for (const auto& curve : {kIdentityCurve, fold}) {
    for (const auto& [what, signal] : signals) {
      Stream stream(1, 44100, curve);
      const auto out = stream.Run({signal}, 700);
      for (std::size_t n = 0; n < out[0].size(); ++n)
        ASSERT_TRUE(std::isfinite(out[0][n])) << what << ", curve of " << curve.size() << " points, at " << n;
    }
  }
}

// Frames beyond the level limit are transformed scaled down by a power of two and scaled back up, so
// a signal scaled by a power of two comes out scaled by it exactly.
TEST(ProcessStream, LoudInputComesOutScaledExactly) {
  const Channels input = NoiseChannels(1, 12000, 35);
  Stream ordinary(1);
  const auto expected = ordinary.Run(input, 700);
  for (const float scale : {0x1p60f, 0x1p100f}) {
    Channels loud = input;
    for (float& s : loud[0]) s *= scale;
    Stream stream(1);
    const auto out = stream.Run(loud, 700);
    for (std::size_t n = 0; n < out[0].size(); ++n)
      ASSERT_EQ(out[0][n], expected[0][n] * scale) << scale << " at " << n;
  }
}

}  // namespace
