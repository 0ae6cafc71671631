// ProcessStream allocates and frees nothing, in either sound, also while the map is edited on another
// thread. Every allocation path of the process is replaced (AllocationCounting.cpp) and counted on the
// streaming thread only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "AllocationCounting.h"
#include "EngineTestSupport.h"
#include "StreamHost.h"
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

TEST(RealTime, ProcessStreamNeitherAllocatesNorFreesWhileTheMapIsEdited) {
  for (const auto mode : {veltrane::dsp::SoundMode::exact, veltrane::dsp::SoundMode::coherent}) {
    CEffectInstance instance;
    veltrane::test::SetCurve(instance.map, {{10, 10}, {4000, 9000}, {22050, 22050}});
    TestHost host;
    SetStreamCallBack(TestHost::Deliver, &host, &instance);
    const StreamFormat format{1, 2, 48000};
    OpenStream(&instance, &format);
    instance.stream.SetSoundMode(mode);
    const std::uint64_t openedVersion = instance.stream.CurveVersionInUse();

    std::atomic<bool> streaming{true};
    std::thread editor([&] {
      for (int k = 0; streaming; ++k) {
        GraphPoint point{500.0 + (k % 40) * 300.0, 2000.0 + (k % 9) * 900.0, 0.0, 0.0, 0, 0};
        const int index = instance.map.InsertPoint(point);
        if (k % 2 == 0) instance.map.DeletePoint(index);
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // an editor leaves the map free mostly
      }
    });
    std::thread audio([&] {
      std::vector<float> left = veltrane::test::Noise(100000, 1);
      std::vector<float> right = veltrane::test::Noise(100000, 2);
      const std::uint32_t blocks[] = {1, 64, 512, 513, 2000};
      std::size_t done = 0;
      for (int b = 0; done + 2000 <= left.size(); ++b) {
        host.pointers = {left.data() + done, right.data() + done};
        host.frameCount = blocks[b % 5];
        StreamBuffer buffer{};
        veltrane::test::StartCounting();
        ProcessStream(&buffer, &instance);
        veltrane::test::StopCounting();
        done += host.frameCount;
      }
    });
    audio.join();
    streaming = false;
    editor.join();
    EXPECT_EQ(veltrane::test::TakeCount(), 0) << static_cast<int>(mode);
    EXPECT_GT(instance.stream.CurveVersionInUse(), openedVersion);  // the edits reached the stream
  }
}

}  // namespace
