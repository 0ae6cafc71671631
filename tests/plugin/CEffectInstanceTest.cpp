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
  EXPECT_TRUE(instance.stream().outSpectrum.empty());
  EXPECT_TRUE(instance.stream().magnitudes.empty());
  EXPECT_TRUE(instance.stream().newMagnitudes.empty());
  EXPECT_TRUE(instance.stream().analysisWindow.empty());
  EXPECT_TRUE(instance.stream().synthesisWindow.empty());
  for (int c = 0; c < veltrane::dsp::SpectralStream::kMaxChannels; ++c) {
    EXPECT_TRUE(instance.stream().inputFifo[c].empty() && instance.stream().outputFifo[c].empty() &&
                instance.stream().overlapAdd[c].empty() && instance.stream().workFrame[c].empty() &&
                instance.stream().analysisFrame[c].empty())
        << "slot " << c;
  }
}

TEST(CEffectInstance, NewInstanceHasNoBuffersAndReleaseIsHarmlessTwice) {
  CEffectInstance instance;
  EXPECT_TRUE(instance.stream().firstFrame);
  EXPECT_EQ(instance.callback, nullptr);
  instance.stream().ReleaseStreamBuffers();
  instance.stream().ReleaseStreamBuffers();
  ExpectNoBuffers(instance);
  EXPECT_FALSE(instance.stream().StreamIsOpen());
}

TEST(CEffectInstance, CopySettingsFromItselfChangesNothing) {
  CEffectInstance instance;
  instance.ChangeSettings([](auto& settings) { settings.Right = 5.0; });
  instance.stream().firstFrame = false;
  instance.CopySettingsFrom(instance);
  EXPECT_FALSE(instance.stream().firstFrame);
  EXPECT_EQ(instance.Settings().Right, 5.0);
}

TEST(CEffectInstance, CopyTakesSettingsAndCurveButNoStream) {
  CEffectInstance source;
  SetCurve(source.map, kIdentityCurve);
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
  int host = 0;
  source.userData = &host;
  source.callback = veltrane::test::TestHost::Deliver;
  source.stream().SetUpStream(44100, 2, 2, 4096, 4);
  source.stream().firstFrame = false;

  CEffectInstance copy;
  copy.stream().firstFrame = false;
  copy.CopySettingsFrom(source);
  EXPECT_TRUE(copy.Settings() == settings);
  EXPECT_EQ(copy.userData, &host);
  EXPECT_EQ(copy.callback, source.callback);
  EXPECT_TRUE(copy.stream().firstFrame);
  ExpectNoBuffers(copy);
  EXPECT_FALSE(copy.stream().StreamIsOpen());
  EXPECT_EQ(copy.map.points().Count(), 2);
  EXPECT_TRUE(source.stream().StreamIsOpen());
  EXPECT_FALSE(source.stream().firstFrame);
}

TEST(CEffectInstance, NarrowerStreamKeepsWiderSlotsUntilRelease) {
  CEffectInstance instance;
  instance.stream().SetUpStream(44100, 6, 2, 4096, 4);
  instance.stream().SetUpStream(44100, 2, 2, 4096, 4);
  EXPECT_EQ(instance.stream().streamChannels, 2);
  for (int c = 0; c < 6; ++c) EXPECT_FALSE(instance.stream().overlapAdd[c].empty()) << c;
  EXPECT_TRUE(instance.stream().overlapAdd[6].empty());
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
