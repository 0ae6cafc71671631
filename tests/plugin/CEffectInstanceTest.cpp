#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineTestSupport.h"
#include "StreamHost.h"
#include "plugin/CEffectInstance.h"

namespace {

using veltrane::test::kIdentityCurve;
using veltrane::test::SetCurve;

void ExpectNoBuffers(const CEffectInstance& instance) {
  EXPECT_EQ(instance.stream().HeldBytes(), 0u);
  EXPECT_FALSE(instance.stream().StreamIsOpen());
}

std::int32_t VELTRANE_CALL CountingCallBack(void* userData, StreamBuffer* /*buffer*/) {
  ++*static_cast<int*>(userData);
  return 0;
}

// A stream that has run one hop (a hop is taken once its 512 samples are in and one more comes), so
// that its next hop is not the first.
void RunOneHop(CEffectInstance& instance) {
  std::vector<float> samples(513, 0.0f);
  veltrane::test::TestHost host;
  host.pointers = {samples.data()};
  host.frameCount = 513;
  instance.SetStreamCallBack(veltrane::test::TestHost::Deliver, &host);
  StreamBuffer buffer{};
  ProcessStream(&buffer, &instance);
  ASSERT_FALSE(instance.stream().NextHopIsFirst());
}

TEST(CEffectInstance, NewInstanceHasNoBuffersAndReleaseIsHarmlessTwice) {
  CEffectInstance instance;
  EXPECT_TRUE(instance.stream().NextHopIsFirst());
  EXPECT_FALSE(instance.HasCallBack());
  instance.stream().ReleaseStreamBuffers();
  instance.stream().ReleaseStreamBuffers();
  ExpectNoBuffers(instance);
}

TEST(CEffectInstance, CopySettingsFromItselfChangesNothing) {
  CEffectInstance instance;
  instance.ChangeSettings([](auto& settings) { settings.Right = 5.0; });
  instance.stream().SetUpStream(44100, 1, 2, 4096, 4);
  RunOneHop(instance);
  instance.CopySettingsFrom(instance);
  EXPECT_FALSE(instance.stream().NextHopIsFirst());
  EXPECT_EQ(instance.Settings().Right, 5.0);
}

TEST(CEffectInstance, CopyTakesSettingsAndCurveButNoStream) {
  CEffectInstance source;
  SetCurve(source.map(), kIdentityCurve);
  // Every value distinct from the defaults and from each other, so a value copied into the wrong field shows.
  const veltrane::preset::PresetSettings settings{.isDB_Scale = 1,
                                                  .Left = 2.0,
                                                  .Right = 1.0,
                                                  .Top = 3.0,
                                                  .Bottom = 4.0,
                                                  .LogXStep = 5.0,
                                                  .LogYStep = 6.0,
                                                  .LinXStep = 7.0,
                                                  .LinYStep = 8.0};
  source.ChangeSettings([&](auto& mine) { mine = settings; });
  source.stream().SetUpStream(44100, 1, 2, 4096, 4);
  RunOneHop(source);
  // The host's callback, handed back its userData: a copy calls the source's.
  int calls = 0;
  source.SetStreamCallBack(CountingCallBack, &calls);

  CEffectInstance copy;
  copy.stream().SetUpStream(44100, 1, 2, 4096, 4);
  RunOneHop(copy);
  copy.stream().ReleaseStreamBuffers();
  copy.CopySettingsFrom(source);
  EXPECT_TRUE(copy.Settings() == settings);
  StreamBuffer buffer{};
  EXPECT_FALSE(copy.PullBlock(&buffer));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(copy.stream().NextHopIsFirst());
  ExpectNoBuffers(copy);
  EXPECT_EQ(copy.map().points().Count(), 2);
  EXPECT_TRUE(source.stream().StreamIsOpen());
  EXPECT_FALSE(source.stream().NextHopIsFirst());
}

TEST(CEffectInstance, NarrowerStreamKeepsWiderSlotsUntilRelease) {
  CEffectInstance instance;
  instance.stream().SetUpStream(44100, 6, 2, 4096, 4);
  const std::size_t six = instance.stream().HeldBytes();
  instance.stream().SetUpStream(44100, 2, 2, 4096, 4);
  EXPECT_EQ(instance.stream().Channels(), 2);
  EXPECT_EQ(instance.stream().HeldBytes(), six);  // the wider slots stay until the release
  instance.stream().ReleaseStreamBuffers();
  ExpectNoBuffers(instance);
}

// The settings window writes while a preset is saved on another thread: a read never sees half a change.
TEST(CEffectInstance, SettingsChangedOnAnotherThreadAreReadWhole) {
  CEffectInstance instance;
  const auto change = [](int k) {
    return [k](auto& settings) {
      settings.isDB_Scale = k % 2;
      settings.Left = settings.Right = settings.Bottom = settings.Top = k;
    };
  };
  instance.ChangeSettings(change(0));
  std::atomic<bool> running{true};
  std::thread editor([&] {
    for (int k = 1; running; ++k) instance.ChangeSettings(change(k));
  });
  int torn = 0;
  for (int reads = 0; reads < 20000; ++reads) {
    const auto settings = instance.Settings();
    const bool whole = settings.Left == settings.Right && settings.Bottom == settings.Top &&
                       settings.Left == settings.Top &&
                       settings.isDB_Scale == static_cast<std::uint32_t>(settings.Left) % 2;
    torn += whole ? 0 : 1;
  }
  running = false;
  editor.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
