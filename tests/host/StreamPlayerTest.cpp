// The editor's player on the real module: the input looped without a seam, block by block, while the
// main thread reads the preset as the editor does after every change notice.
#include <gtest/gtest.h>

#include <thread>

#include "AudioFixtures.h"
#include "ExecutableDirectory.h"
#include "PresetStore.h"
#include "ProcessingLoop.h"
#include "StreamPlayer.h"

namespace veltrane::host::testing {
namespace {

constexpr int kRate = 44100;
// Not a whole number of blocks, so the loop's seam falls inside a block.
constexpr std::size_t kLoopFrames = 5 * StreamPlayer::kBlockFrames + 77;

// As fast as the thread goes: the test needs the frames, not the pace.
class Unpaced final : public AudioOutput {
 public:
  void Play(const float* const*, std::size_t) override {}
};

TEST(StreamPlayer, LoopsTheInputWhilePresetsAreReadOnAnotherThread) {
  TemporaryFolder folder;
  Audio input;
  input.sampleRate = kRate;
  input.channels = {Tone(440.0, kRate, kLoopFrames), Tone(3000.0, kRate, kLoopFrames, 0.2f)};
  WriteAudio(folder / "in.wav", input);
  Audio looped = input;
  for (int copy = 1; copy < 4; ++copy) {
    for (std::size_t c = 0; c < 2; ++c) {
      looped.channels[c].insert(looped.channels[c].end(), input.channels[c].begin(), input.channels[c].end());
    }
  }
  WriteAudio(folder / "looped.wav", looped);

  const VeltraneModule module(ExecutableDirectory() + VeltraneModule::DefaultFileName());
  PresetAddress octaveUp;
  octaveUp.kind = PresetKind::Curve;
  octaveUp.curve = "10:20,11025:22050,22050:22050";
  {
    const EffectInstance reference = LoadPresetInstance(module, octaveUp);
    AudioReader reader(folder / "looped.wav");
    AudioWriter writer(folder / "reference.wav", 2, kRate, OutputFormat{});
    Progress progress(reader.frames(), 1, kRate);
    CEffectInstance* const instances[] = {reference.get()};
    ProcessAudio(module, instances, StreamSpread{}, reader, writer, StreamSettings{1024, false}, progress);
    writer.Commit();
  }

  const EffectInstance instance = LoadPresetInstance(module, octaveUp);
  StreamPlayer player(instance, folder / "in.wav", folder / "record.wav");
  player.Start(std::make_unique<Unpaced>());
  while (player.playing() && player.framesPlayed() < static_cast<std::int64_t>(3 * kLoopFrames)) {
    EXPECT_EQ(ReadPresetValues(instance).PointArray.size(), 3u);
  }
  const std::int64_t playedBeforeFinish = player.framesPlayed();
  player.Finish();

  const Audio record = ReadAudio(folder / "record.wav");
  const Audio expected = ReadAudio(folder / "reference.wav");
  ASSERT_GE(record.frames(), static_cast<std::size_t>(playedBeforeFinish));
  EXPECT_EQ(record.frames() % StreamPlayer::kBlockFrames, 0u);
  const std::size_t compared = std::min(record.frames(), expected.frames());
  ASSERT_GE(compared, 3 * kLoopFrames);
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t n = 0; n < compared; ++n) {
      ASSERT_EQ(record.channels[c][n], expected.channels[c][n]) << "channel " << c << " frame " << n;
    }
  }
}

}  // namespace
}  // namespace veltrane::host::testing
