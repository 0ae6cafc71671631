/*
 * Checks what a CEffectInstance owns and when: stream buffers come with SetUpStream and go with
 * ReleaseStreamBuffers, and CopySettingsFrom takes over settings, host callback and curve but no
 * buffers. ExpectNoBuffers is the shared probe for an instance without a stream, and the tests
 * read the instance's fields directly.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "plugin/CEffectInstance.h"

namespace {

using veltrane::test::kIdentityCurve;
using veltrane::test::SetCurve;

// Walks all kMaxChannels slots rather than the channels in use, so a buffer left over from a wider
// stream is found too.
void ExpectNoBuffers(const CEffectInstance& instance) {
  EXPECT_TRUE(instance.outSpectrum.empty());
  EXPECT_TRUE(instance.magnitudes.empty());
  EXPECT_TRUE(instance.newMagnitudes.empty());
  EXPECT_TRUE(instance.analysisWindow.empty());
  EXPECT_TRUE(instance.synthesisWindow.empty());
  for (int c = 0; c < CEffectInstance::kMaxChannels; ++c) {
    EXPECT_TRUE(instance.inputFifo[c].empty() && instance.outputFifo[c].empty() &&
                instance.overlapAdd[c].empty() && instance.workFrame[c].empty() &&
                instance.analysisFrame[c].empty())
        << "slot " << c;
  }
}

TEST(CEffectInstance, NewInstanceHasNoBuffersAndReleaseIsHarmlessTwice) {
  CEffectInstance instance;
  EXPECT_TRUE(instance.firstFrame);
  EXPECT_EQ(instance.callback, nullptr);
  instance.ReleaseStreamBuffers();
  instance.ReleaseStreamBuffers();
  ExpectNoBuffers(instance);
  EXPECT_FALSE(instance.StreamIsOpen());
}

TEST(CEffectInstance, CopySettingsFromItselfChangesNothing) {
  CEffectInstance instance;
  instance.Right = 5.0;
  // New instances start with true, and copying from another instance sets true, so false reveals
  // whether a self-copy leaves the flag alone.
  instance.firstFrame = false;
  instance.CopySettingsFrom(instance);
  EXPECT_FALSE(instance.firstFrame);
  EXPECT_EQ(instance.Right, 5.0);
}

TEST(CEffectInstance, CopyTakesSettingsAndCurveButNoStream) {
  CEffectInstance source;
  SetCurve(source.map, kIdentityCurve);
  source.isDB_Scale = 1;
  // Eight different values, so two fields swapped in the copy would show.
  source.Right = 1.0;
  source.Left = 2.0;
  source.Top = 3.0;
  source.Bottom = 4.0;
  source.LogXStep = 5.0;
  source.LogYStep = 6.0;
  source.LinXStep = 7.0;
  source.LinYStep = 8.0;
  int host = 0;
  source.userData = &host;
  source.callback = veltrane::test::TestHost::Deliver;
  source.SetUpStream(44100, 2, 2, 4096, 4);
  source.firstFrame = false;

  CEffectInstance copy;
  // Both sides hold false, so the true expected below can only come from CopySettingsFrom setting
  // it.
  copy.firstFrame = false;
  copy.CopySettingsFrom(source);
  EXPECT_EQ(copy.isDB_Scale, 1u);
  EXPECT_EQ(copy.Right, 1.0);
  EXPECT_EQ(copy.Left, 2.0);
  EXPECT_EQ(copy.Top, 3.0);
  EXPECT_EQ(copy.Bottom, 4.0);
  EXPECT_EQ(copy.LogXStep, 5.0);
  EXPECT_EQ(copy.LogYStep, 6.0);
  EXPECT_EQ(copy.LinXStep, 7.0);
  EXPECT_EQ(copy.LinYStep, 8.0);
  EXPECT_EQ(copy.userData, &host);
  EXPECT_EQ(copy.callback, source.callback);
  EXPECT_TRUE(copy.firstFrame);
  ExpectNoBuffers(copy);
  EXPECT_FALSE(copy.StreamIsOpen());
  EXPECT_EQ(copy.map.points.Count(), 2);
  EXPECT_TRUE(source.StreamIsOpen());
  EXPECT_FALSE(source.firstFrame);
}

TEST(CEffectInstance, NarrowerStreamKeepsWiderSlotsUntilRelease) {
  CEffectInstance instance;
  // Six channels fill slots 0 to 5. The two-channel stream that follows leaves slots 2 to 5
  // allocated, and slot 6 was never filled.
  instance.SetUpStream(44100, 6, 2, 4096, 4);
  instance.SetUpStream(44100, 2, 2, 4096, 4);
  EXPECT_EQ(instance.streamChannels, 2);
  for (int c = 0; c < 6; ++c) EXPECT_FALSE(instance.overlapAdd[c].empty()) << c;
  EXPECT_TRUE(instance.overlapAdd[6].empty());
  instance.ReleaseStreamBuffers();
  ExpectNoBuffers(instance);
}

}  // namespace
