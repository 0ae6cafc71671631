/*
 * Drives the streaming engine from the exported functions down to a single hop. Stream bundles an
 * instance with a test host whose callback hands ProcessStream its blocks, and most tests compare
 * two runs that must agree whatever the block sizes, earlier use or channel counts. Below that
 * level, LiteralHops redoes a hop in plain steps as the bit-exact reference for ProcessHop, and
 * another test calls ProcessFrame directly. The last tests measure the delay and gain of the whole
 * chain and edit the curve from a second thread while audio runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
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
    // The instance keeps the address of host for its callback, so a Stream has to stay where it
    // was built. EXPECT is used because ASSERT returns from its function, which a constructor does
    // not allow.
    EXPECT_EQ(SetStreamCallBack(TestHost::Deliver, &host, &instance), 1);
    Open(channels, rate);
  }
  // May be called again on a running stream; SecondOpenStreamEqualsOne relies on that to restart
  // one.
  void Open(std::uint16_t channels, std::int32_t rate = 44100) {
    const StreamFormat format{1, channels, rate};
    EXPECT_EQ(OpenStream(&instance, &format), 0);
  }
  // Asks nextBlock for block sizes as it goes, so a test can vary them within one run; the
  // overload below repeats a single size.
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
  // Each channel gets a seed of its own, so swapped or mixed channels would change the output.
  for (int c = 0; c < channels; ++c) out.push_back(Noise(length, seed + c));
  return out;
}

TEST(ProcessStream, First512SamplesAreSilentAndThe513thTriggersTheFirstHop) {
  Stream stream(1);
  const auto out = stream.Run(NoiseChannels(1, 512), 512);
  for (float s : out[0]) ASSERT_EQ(s, 0.0f);
  EXPECT_TRUE(stream.instance.firstFrame);
  // A full FIFO waits: the position stays at 512, and the hop runs only when one more sample
  // arrives, which then leaves the position at 1.
  EXPECT_EQ(stream.instance.fifoPosition, 512u);
  stream.Run(NoiseChannels(1, 1), 1);
  EXPECT_FALSE(stream.instance.firstFrame);
  EXPECT_EQ(stream.instance.fifoPosition, 1u);
}

TEST(ProcessStream, OutputDoesNotDependOnTheBlockSizes) {
  const Channels input = NoiseChannels(2, 20000);
  Stream whole(2);
  const auto reference = whole.Run(input, 20000);
  Stream single(2);
  EXPECT_EQ(single.Run(input, 1), reference);
  Stream mixed(2);
  // The sizes include an empty block and lengths of 512 and 513, on either side of the point where
  // a hop falls due.
  std::uint32_t sizes[] = {0, 7, 512, 1, 513, 4096, 300};
  int next = 0;
  EXPECT_EQ(mixed.Run(input, [&] { return sizes[next++ % 7]; }), reference);
}

TEST(ProcessStream, SecondOpenStreamEqualsOne) {
  const Channels input = NoiseChannels(2, 8000, 5);
  Stream once(2);
  const auto reference = once.Run(input, 1000);
  Stream twice(2);
  // 5000 = 9 * 512 + 392, so the first run ends inside a hop, with leftover samples that must not
  // reach the second.
  twice.Run(NoiseChannels(2, 5000, 9), 333);
  twice.Open(2);
  EXPECT_EQ(twice.instance.fifoPosition, 0u);
  EXPECT_EQ(twice.Run(input, 1000), reference);
}

TEST(ProcessStream, CallbackReturningZeroChangesNothing) {
  Stream stream(1);
  // 700 samples leave the position at 188, a value that differs from both a fresh stream and a
  // full FIFO.
  stream.Run(NoiseChannels(1, 700), 700);
  const std::uint32_t position = stream.instance.fifoPosition;
  std::vector<float> samples = Noise(64, 3);
  const std::vector<float> before = samples;
  stream.host.pointers = {samples.data()};
  stream.host.frameCount = 64;
  stream.host.deliver = false;
  StreamBuffer buffer{};
  // A value the call must overwrite: the count has to be set to 0 even when nothing is delivered.
  buffer.processedCount = 99;
  EXPECT_EQ(ProcessStream(&buffer, &stream.instance), 0);
  EXPECT_EQ(buffer.processedCount, 0u);
  EXPECT_EQ(samples, before);
  EXPECT_EQ(stream.instance.fifoPosition, position);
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
  EXPECT_EQ(stream.instance.fifoPosition, 100u);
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
    // Both channels point at the same samples, so a write through either one shows in the
    // comparison with before.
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
    // In these states the call returns 0 even without a buffer to report into.
    EXPECT_EQ(ProcessStream(nullptr, &instance), 0) << c.what;
    EXPECT_EQ(samples, before) << c.what;
    EXPECT_EQ(host.calls, 0) << c.what;
  }
  EXPECT_EQ(CloseStream(nullptr), 1);
}

TEST(ProcessStream, ChannelsBeyondTheStreamComeOutSilentAndMissingOnesAreFedSilence) {
  const Channels pair = NoiseChannels(2, 6000, 21);
  Stream reference(2);
  // The reference gets a second channel of explicit zeros, which is what a stereo stream must
  // assume when the block brings only one.
  const auto expected = reference.Run({pair[0], std::vector<float>(6000, 0.0f)}, 700);

  Stream narrow(2);  // a block of one channel into a stereo stream
  EXPECT_EQ(narrow.Run({pair[0]}, 700)[0], expected[0]);

  Stream wide(1);  // three channels into a mono stream
  const auto out = wide.Run({pair[0], pair[1], pair[1]}, 700);
  // A mono stream gives the same first channel as the stereo one, which also shows that the
  // channels do not affect each other.
  EXPECT_EQ(out[0], expected[0]);
  for (int c : {1, 2}) {
    for (float s : out[c]) ASSERT_EQ(s, 0.0f);
  }
}

TEST(GetDelay, Is3072AtEveryRate) {
  for (const std::int32_t rate : {0, 8000, 44100, 96000, 192000}) {
    Stream stream(1, rate);
    // The second argument does not show in the result: the delay is 4096 * 3 / 4 = 3072 samples,
    // whatever the rate.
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
    // 9000 samples are far more than the delay of 3072, so any sound the engine made would have
    // come out by the end.
    Stream stream(2, c.rate);
    const Channels input =
        c.silentInput ? Channels(2, std::vector<float>(9000, 0.0f)) : NoiseChannels(2, 9000);
    for (const auto& channel : stream.Run(input, 512)) {
      for (float s : channel) ASSERT_EQ(s, 0.0f) << c.what;
    }
  }
}

// The first hop windows only the middle of its frame; later hops the whole frame.
TEST(ProcessFrame, FirstHopWindowsOnlyTheMiddleOfTheSynthesisFrame) {
  Stream stream(1);
  // 4098 floats hold the 2049 complex bins of a 4096-point transform, which lets ProcessFrame work
  // in place.
  std::vector<float> frame = Noise(4098, 8);
  std::vector<float> first = frame;
  std::vector<float> later = frame;
  stream.instance.ProcessFrame(first.data(), first.data());
  // Cleared by hand so that the second call takes the path of a later hop; the two copies start
  // from the same noise and can differ only through that flag.
  stream.instance.firstFrame = false;
  stream.instance.ProcessFrame(later.data(), later.data());
  const float* window = stream.instance.synthesisWindow.data();
  for (int k = 0; k < 2048; ++k) {
    if (k >= 512 && k < 1536) {
      ASSERT_EQ(first[k], later[k]) << k;
    } else {
      // Outside samples 512 to 1535 the first hop leaves the frame unwindowed, so applying the
      // window here must give the later result exactly.
      ASSERT_EQ(first[k] * window[k], later[k]) << k;
    }
  }
}

// One hop per channel as stated, step by step, on the reference's own frames; only the remap of the
// spectrum is the instance's.
struct LiteralHops {
  explicit LiteralHops(const std::vector<CurvePoint>& curve, int channels) : frames(channels) {
    SetCurve(remap.map, curve);
    remap.SetUpStream(44100, channels, 2, 4096, 4);
    for (Frames& f : frames) {
      f.analysis.assign(4096, 0.0f);
      // The sum has room for one synthesis frame of 2048 plus the hop of 512 by which a later
      // frame is offset.
      f.sum.assign(2048 + 512, 0.0f);
    }
    work.Resize(4098);
    spectrum.Resize(4098);
  }
  void Hop(Channels& hop) {
    const auto& plans = veltrane::dsp::FftPlansFor(12);
    for (std::size_t c = 0; c < frames.size(); ++c) {
      Frames& f = frames[c];
      // The frame slides by one hop: the oldest 512 samples drop out, and the new ones fill the
      // gap at the end. The move has to come first, or the copy would overwrite samples still
      // needed.
      std::memmove(f.analysis.data(), f.analysis.data() + 512, 3584 * sizeof(float));
      std::memcpy(f.analysis.data() + 3584, hop[c].data(), 512 * sizeof(float));
      std::copy(f.analysis.begin(), f.analysis.end(), work.data());
      for (int k = 0; k < 4096; ++k) work[k] *= remap.analysisWindow[k];
      veltrane::dsp::ForwardRealFft(plans, work.data(), spectrum.data());
      remap.RemapSpectrum(spectrum.data(), remap.outSpectrum.data());
      veltrane::dsp::InverseRealFft(plans, remap.outSpectrum.data(), work.data());
      // Keeps the middle 2048 of the 4096 samples. Output sample k thus comes from frame position
      // 1024 + k, while the newest input sits at 3584 + k: 2560 samples of delay, and the FIFO's
      // 512 make it 3072.
      std::memmove(work.data(), work.data() + 1024, 2048 * sizeof(float));
      for (int k = first ? 512 : 0; k < (first ? 1536 : 2048); ++k) work[k] *= remap.synthesisWindow[k];
      // The first frame goes to the start of the sum, as no output precedes it. Later ones are
      // added 512 further on, and the shift below then drops the 512 samples already sent out.
      for (int k = 0; k < 2048; ++k) f.sum[(first ? 0 : 512) + k] += work[k];
      if (!first) {
        std::memmove(f.sum.data(), f.sum.data() + 512, 2048 * sizeof(float));
        std::fill(f.sum.begin() + 2048, f.sum.end(), 0.0f);
      }
      for (int k = 0; k < 512; ++k) hop[c][k] = f.sum[k] * 0.5f;
    }
    // Cleared after the loop, since every channel has its first hop in the same call.
    first = false;
  }
  // What a channel carries from hop to hop; work and spectrum are overwritten for each channel and
  // can be shared.
  struct Frames {
    std::vector<float> analysis;
    std::vector<float> sum;
  };
  // Supplies the remap and the windows only; its own FIFO and frames are not used.
  CEffectInstance remap;
  std::vector<Frames> frames;
  veltrane::dsp::AlignedBuffer<float> work;  // FFTW's arrays keep its planning alignment
  veltrane::dsp::AlignedBuffer<float> spectrum;
  bool first = true;
};

TEST(ProcessHop, BitIdenticalToTheLiteralSteps) {
  const std::vector<std::vector<CurvePoint>> curves = {
      {{10, 10}, {5000, 9000}, {22050, 22050}},
      {{10, 10}, {2000, 8000}, {4000, 3000}, {9000, 12000}, {22050, 22050}},  // folded
  };
  for (const auto& curve : curves) {
    CEffectInstance instance;
    SetCurve(instance.map, curve);
    instance.SetUpStream(44100, 2, 2, 4096, 4);
    LiteralHops literal(curve, 2);
    const Channels input = NoiseChannels(2, 512 * 12, 5);
    // The analysis frame is full after 4096 / 512 = 8 hops, so twelve cover both the filling and
    // the steady state.
    for (int h = 0; h < 12; ++h) {
      Channels hop(2);
      for (int c = 0; c < 2; ++c) hop[c].assign(input[c].begin() + 512 * h, input[c].begin() + 512 * (h + 1));
      // Copied before the call, because ProcessHop replaces the input with its output.
      Channels expected = hop;
      std::array<float*, 2> channels = {hop[0].data(), hop[1].data()};
      StreamBuffer buffer{};
      buffer.channelsBegin = channels.data();
      buffer.channelsEnd = channels.data() + 2;
      buffer.channelsCapacity = buffer.channelsEnd;
      buffer.frameCount = 512;
      instance.ProcessHop(buffer, 512);
      literal.Hop(expected);
      for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(std::memcmp(hop[c].data(), expected[c].data(), 512 * sizeof(float)), 0)
            << "curve of " << curve.size() << " points, hop " << h << ", channel " << c;
      }
    }
  }
}

// Identity through the whole engine: the input comes back delayed by exactly GetDelay samples, at the
// windows' overlap gain times one half (about 0.924), whatever the block size.
TEST(ProcessStream, IdentityCurveReturnsTheInputDelayedBy3072) {
  const std::vector<float> input = veltrane::test::Tones(48000);
  for (const std::uint32_t block : {1u, 441u, 4096u}) {
    Stream stream(1, 44100, kIdentityCurve);
    const int delay = GetDelay(&stream.instance, 0);
    const auto m = veltrane::test::MeasureDelay(input, stream.Run({input}, block)[0], delay);
    EXPECT_EQ(m.bestLag, 3072) << block;
    // The product of the two windows averages about 0.462 over a synthesis frame; four frames
    // overlap at any sample, and half of 4 * 0.462 is 0.924.
    EXPECT_NEAR(m.gain, 0.924, 0.01) << block;
    EXPECT_LT(m.maxError, 0.03) << block;
  }
}

// The settings window edits the map on its own thread while the audio thread streams: the stream
// never waits for it, picks the edits up, and stays sound.
TEST(ProcessStream, MapEditedOnAnotherThreadWhileStreaming) {
  Stream stream(2, 44100, kIdentityCurve);
  const std::uint64_t openedVersion = stream.instance.curveVersion;
  std::atomic<bool> streaming{true};
  std::thread editor([&] {
    for (int k = 0; streaming; ++k) {
      GraphPoint point{1000.0 + (k % 50) * 100.0, 3000.0 + (k % 7) * 1000.0, 0.0, 0.0, 0, 0};
      // The index stays valid for the deletion below because no other thread adds or removes
      // points.
      const int index = stream.instance.map.InsertPoint(point);
      // Every other point stays, up to a few: a curve that grew without end would only test the fallback.
      if (k % 2 == 0 || stream.instance.map.points.Count() > 12) stream.instance.map.DeletePoint(index);
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // an editor leaves the map free mostly
    }
  });
  const auto out = stream.Run(NoiseChannels(2, 150000), 700);
  // The flag must be cleared before the join, or the editor would loop forever. No ASSERT may
  // stand between the thread's start and its join, since returning with a joinable thread ends the
  // process.
  streaming = false;
  editor.join();
  // A higher version proves that the audio side took over at least one edit while streaming.
  EXPECT_GT(stream.instance.curveVersion, openedVersion);
  for (const auto& channel : out) {
    for (float s : channel) ASSERT_TRUE(std::isfinite(s));
  }
}

}  // namespace
