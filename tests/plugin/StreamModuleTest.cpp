// The stream exports of the real module, driven the way a host drives them.
#include <gtest/gtest.h>

#include "StreamHost.h"
#include "module/VeltraneModule.h"

namespace {

using veltrane::test::TestHost;

// A new instance with no stored preset holds the default curve, (10, 10) to (22050, 22050): at
// 44100 Hz it returns the input, delayed by exactly the latency it reports.
TEST(StreamExportsOfTheModule, DefaultCurveReturnsTheInputDelayedByTheReportedLatency) {
  veltrane::host::VeltraneModule module(VELTRANE_MODULE_PATH);
  ASSERT_NE(module.Initialize, nullptr);
  CEffectInstance* instance = nullptr;
  ASSERT_EQ(module.Initialize(nullptr, nullptr, nullptr, &instance), 1);
  ASSERT_NE(instance, nullptr);
  TestHost host;
  EXPECT_EQ(module.SetStreamCallBack(TestHost::Deliver, &host, instance), 1);
  const std::vector<float> input = veltrane::test::Tones(40000);
  for (const std::uint32_t block : {1u, 256u, 3000u}) {
    const StreamFormat format{1, 1, 44100};
    EXPECT_EQ(module.OpenStream(instance, &format), 0);
    const int delay = module.GetDelay(instance, 0);
    EXPECT_EQ(delay, 3072);
    const auto out = veltrane::test::StreamThrough(module.ProcessStream, instance, host, {input},
                                                   [block] { return block; });
    const auto m = veltrane::test::MeasureDelay(input, out[0], delay);
    EXPECT_EQ(m.bestLag, delay) << block;
    EXPECT_NEAR(m.gain, 0.924, 0.01) << block;
    EXPECT_LT(m.maxError, 0.03) << block;
  }
  EXPECT_EQ(module.CloseStream(instance), 1);
  StreamBuffer buffer{};
  EXPECT_EQ(module.ProcessStream(&buffer, instance), 0);
  EXPECT_EQ(host.calls, 40000 + 40000 / 256 + 1 + 40000 / 3000 + 1);
  module.Free(instance);
}

}  // namespace
