// run allocates and frees nothing, for any block length, while Shift and the mode change, the worker
// plans each Shift and loads preset files and texts on a thread of its own, run takes the plans it makes
// and the preset is asked for and told on notify. Every allocation path of the process is replaced
// (AllocationCounting.cpp) and counted on the audio thread only.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "../host/AudioFixtures.h"
#include "AllocationCounting.h"
#include "LilvHost.h"

namespace {

using veltrane::test::TestInstance;

TEST(LV2RealTime, RunNeitherAllocatesNorFreesWhilePresetsLoadOnAnotherThread) {
  veltrane::test::LilvHost host;
  for (const std::string plugin : {"urn:veltrane:mono", "urn:veltrane:stereo"}) {
    TestInstance instance(host, plugin);
    const std::vector<float> noise = veltrane::test::Noise(TestInstance::kMaxBlock, 3);
    for (int c = 0; c < instance.channels(); ++c) std::copy(noise.begin(), noise.end(), instance.input(c));
    std::atomic<bool> streaming{true};
    std::atomic<int> loads{0};
    std::thread worker([&] {
      while (streaming) loads += instance.Work();
    });
    const std::uint32_t blocks[] = {1, 7, 64, 512, 513, 4096, 8192, 2};
    const std::string presets[] = {VELTRANE_PRESETS_DIR "/octave-up.xml",
                                   VELTRANE_PRESETS_DIR "/fold-to-2k.xml"};
    const std::string texts[] = {veltrane::host::testing::ReadBytes(presets[1]),
                                 veltrane::host::testing::ReadBytes(presets[0])};
    bool finite = true;
    for (int b = 0; b < 400; ++b) {
      if (b % 20 == 0) instance.SendPresetFile(presets[(b / 20) % 2]);  // the path is copied here
      if (b % 20 == 10) instance.SendPresetText(texts[(b / 20) % 2]);   // and the text
      if (b % 9 == 0) instance.SendPresetGet();
      instance.SetShift(static_cast<float>(b % 49 - 24));
      instance.SetMode(static_cast<float>(b / 30 % 2));  // both sounds, and the change between them
      const std::uint32_t frames = blocks[b % 8];
      veltrane::test::StartCounting();
      instance.RunPorts(frames);
      veltrane::test::StopCounting();
      for (std::uint32_t n = 0; n < frames; ++n) finite = finite && std::isfinite(instance.output(0)[n]);
    }
    streaming = false;
    worker.join();
    instance.Settle();  // what was scheduled after the worker's last look, and the replies to it
    EXPECT_EQ(veltrane::test::TakeCount(), 0) << plugin;
    EXPECT_GT(loads.load(), 0) << plugin;
    EXPECT_TRUE(finite) << plugin;

    // The count sees the plug-in's own allocations: a load allocates.
    instance.SendPresetFile(presets[0]);
    instance.RunPorts(1);
    veltrane::test::StartCounting();
    EXPECT_EQ(instance.Work(), 1);
    veltrane::test::StopCounting();
    EXPECT_GT(veltrane::test::TakeCount(), 0) << plugin;
  }
}

}  // namespace
