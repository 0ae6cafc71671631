// ProcessStream allocates and frees nothing, in either sound, also while the map is edited on another
// thread. Every allocation path of the process is replaced (AllocationCounting.cpp) and counted on the
// streaming thread only.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "AllocationCounting.h"
#include "EngineTestSupport.h"
#include "StreamHost.h"
#include "dsp/SpectralStream.h"
#include "plugin/CEffectInstance.h"
#include "veltrane/veltrane.h"

namespace {

using veltrane::test::TestHost;

TEST(RealTime, CountingSeesAllocations) {
  veltrane::test::StartCounting();
  int* volatile probe = new int(3);  // volatile: the pairs may not be elided
  delete probe;
  void* volatile block = std::malloc(16);
  std::free(block);
  veltrane::test::StopCounting();
  EXPECT_EQ(veltrane::test::TakeCount(), 4);
}

// The settings window edits the map on its own thread while the audio thread streams: the stream
// never waits for it, allocates nothing, picks the edits up and stays sound, in either sound.
TEST(RealTime, ProcessStreamNeitherAllocatesNorFreesWhileTheMapIsEdited) {
  for (const auto mode : {veltrane::dsp::SoundMode::exact, veltrane::dsp::SoundMode::coherent}) {
    CEffectInstance instance;
    veltrane::test::SetCurve(instance.map(), {{10, 10}, {4000, 9000}, {22050, 22050}});
    TestHost host;
    SetStreamCallBack(TestHost::Deliver, &host, &instance);
    const StreamFormat format{1, 2, 48000};
    OpenStream(&instance, &format);
    instance.stream().SetSoundMode(mode);
    const std::uint64_t openedVersion = instance.stream().CurveVersionInUse();

    std::atomic<bool> streaming{true};
    std::atomic<int> edits{0};
    std::thread editor([&] {
      for (int k = 0; streaming; ++k) {
        GraphPoint point{500.0 + (k % 40) * 300.0, 2000.0 + (k % 9) * 900.0, 0.0, 0.0, 0, 0};
        const int index = instance.map().InsertPoint(point);
        // Every other point stays, up to a few: the curve keeps changing but stays one a person could draw.
        if (k % 2 == 0 || instance.map().points().Count() > 12) instance.map().DeletePoint(index);
        ++edits;
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // an editor leaves the map free mostly
      }
    });
    // The stream runs on until the editor has made many edits and a hop has taken one of them, however
    // late its thread starts and however the two threads are scheduled; a stream that never takes an
    // edit fails at the deadline.
    bool finite = true;
    std::thread audio([&] {
      const std::vector<float> left = veltrane::test::Noise(100000, 1);
      const std::vector<float> right = veltrane::test::Noise(100000, 2);
      std::vector<float> outLeft(2000);
      std::vector<float> outRight(2000);
      const std::uint32_t blocks[] = {1, 64, 512, 513, 2000};
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      std::size_t done = 0;
      for (int b = 0; (edits < 50 || instance.stream().CurveVersionInUse() == openedVersion) &&
                      std::chrono::steady_clock::now() < deadline;
           ++b) {
        host.frameCount = blocks[b % 5];
        if (done + host.frameCount > left.size()) done = 0;
        std::copy_n(left.data() + done, host.frameCount, outLeft.data());
        std::copy_n(right.data() + done, host.frameCount, outRight.data());
        host.pointers = {outLeft.data(), outRight.data()};
        StreamBuffer buffer{};
        veltrane::test::StartCounting();
        ProcessStream(&buffer, &instance);
        veltrane::test::StopCounting();
        for (std::uint32_t i = 0; i < host.frameCount; ++i)
          finite = finite && std::isfinite(outLeft[i] + outRight[i]);
        done += host.frameCount;
      }
    });
    audio.join();
    streaming = false;
    editor.join();
    EXPECT_EQ(veltrane::test::TakeCount(), 0) << static_cast<int>(mode);
    EXPECT_GE(edits, 50);
    EXPECT_GT(instance.stream().CurveVersionInUse(), openedVersion);  // the edits reached the stream
    EXPECT_TRUE(finite);
    // Once the edits stop, the next hop runs on the plan of the newest curve.
    std::vector<float> samples(513, 0.0f);
    host.pointers = {samples.data(), samples.data()};
    host.frameCount = 513;
    StreamBuffer buffer{};
    ProcessStream(&buffer, &instance);
    std::vector<CurvePoint> curve(kMaxCurvePoints);
    std::uint16_t count = 0;
    std::uint64_t newest = 0;
    instance.map().curve().CopyCurve(curve.data(), count, newest);
    EXPECT_EQ(instance.stream().CurveVersionInUse(), newest);
  }
}

}  // namespace
