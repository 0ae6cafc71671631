// A file's channels spread over instances on threads of their own, and each group's stream cut in
// stretches of time streamed side by side, give bit for bit what one instance gives, for any spread,
// block size, cut and length, with the real module loaded as the host loads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "ExecutableDirectory.h"
#include "PresetStore.h"
#include "ProcessingLoop.h"
#include "StreamSplit.h"

namespace veltrane::host::testing {
namespace {

constexpr int kRate = 44100;
// The host's chunks hold 16384 frames: lengths inside one, across several and on a boundary.
constexpr std::size_t kChunk = 16384;

Audio Channels(int count, std::size_t frames) {
  Audio audio;
  audio.sampleRate = kRate;
  for (int c = 0; c < count; ++c) {
    std::vector<float> channel = Tone(220.0 * (c + 1), kRate, frames, 0.3f);
    const std::vector<float> high = Tone(5000.0 + 700.0 * c, kRate, frames, 0.1f);
    for (std::size_t n = 0; n < frames; ++n) channel[n] += high[n];
    audio.channels.push_back(std::move(channel));
  }
  return audio;
}

// A file of `channels` channels and `frames` frames, streamed with `settings`.
struct SpreadCase {
  const char* label;
  int channels;
  std::size_t frames;
  StreamSettings settings;
};

class ChannelGroups : public ::testing::Test {
 protected:
  ChannelGroups() : module_(ExecutableDirectory() + VeltraneModule::DefaultFileName()) {
    octaveUp_.kind = PresetKind::Curve;
    octaveUp_.curve = "10:20,11025:22050,22050:22050";
  }

  // The output file's bytes after streaming in through the spread's instances.
  std::string Process(const std::string& in, StreamSpread spread, const StreamSettings& settings) {
    std::vector<EffectInstance> instances;
    std::vector<CEffectInstance*> handles;
    for (int i = 0; i < spread.groups * spread.lanes; ++i) {
      instances.push_back(LoadPresetInstance(module_, octaveUp_));
      handles.push_back(instances.back().get());
    }
    AudioReader reader(in);
    const std::string out = folder_ / "out.wav";
    AudioWriter writer(out, reader.channels(), reader.sampleRate(), OutputFormat{});
    Progress progress(reader.frames(), 1, kRate);
    const std::int64_t written = ProcessAudio(module_, handles, spread, reader, writer, settings, progress);
    writer.Commit();
    EXPECT_EQ(written, reader.frames());
    return ReadBytes(out);
  }

  TemporaryFolder folder_;
  VeltraneModule module_;
  PresetAddress octaveUp_;
};

TEST_F(ChannelGroups, EveryGroupingGivesTheBitsOfOneInstance) {
  const SpreadCase cases[] = {
      {"mono, within one chunk", 1, 9000, {1024, true}},
      {"stereo across chunks, odd blocks", 2, 3 * kChunk + 1234, {77, true}},
      {"stereo on a chunk boundary", 2, 2 * kChunk, {1024, true}},
      {"three channels, blocks over a chunk", 3, 2 * kChunk + 5, {kChunk + 3, true}},
      {"three channels, raw stream", 3, kChunk + 100, {511, false}},
      {"eight channels, one-frame blocks", 8, 5000, {1, true}},
      {"eight channels across chunks", 8, 2 * kChunk + 999, {4097, false}},
      {"empty input", 2, 0, {1024, true}},
      {"empty input, raw stream", 2, 0, {1024, false}},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string in = folder_ / "in.wav";
    WriteAudio(in, Channels(c.channels, c.frames));
    const std::string alone = Process(in, StreamSpread{}, c.settings);
    for (int groups = 2; groups <= c.channels; ++groups) {
      SCOPED_TRACE("groups " + std::to_string(groups));
      EXPECT_TRUE(Process(in, StreamSpread{groups, 1}, c.settings) == alone);
    }
  }
}

// Cuts fall every chunkFrames x stretchChunks output frames, so chunks of 512, 511 and 513 frames put
// them on hop boundaries of the stream, just before them and just after them, with and without the
// compensation's shift; stretches shorter than the warm-up make every stretch read into several
// before it. A loud sample, beyond the level at which frames are scaled, and one that is not a number
// fall within warm-ups, and some files end just before, on or after a cut.
TEST_F(ChannelGroups, EveryCutInTimeGivesTheBitsOfOneInstance) {
  const SpreadCase cases[] = {
      {"cuts on hop boundaries, odd blocks", 1, 40 * 512 + 7, {77, true, 512, 3}},
      {"cuts just before hop boundaries", 1, 30 * 511, {100, true, 511, 2}},
      {"cuts just after hop boundaries, raw stream", 1, 30 * 513 + 1, {333, false, 513, 2}},
      {"stretches of one short chunk", 1, 25000, {64, true, 1000, 1}},
      {"stretches longer than the warm-up", 1, 4 * 3 * 4096 - 1, {4096, true, 4096, 3}},
      {"raw stream ending on a cut", 1, 12 * 2048, {500, false, 2048, 2}},
      {"stereo, channels then time", 2, 20000, {129, true, 999, 2}},
      {"three channels, raw stream", 3, 9000, {1, false, 600, 1}},
      {"empty input", 1, 0, {1024, true, 512, 1}},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string in = folder_ / "in.wav";
    Audio audio = Channels(c.channels, c.frames);
    if (c.frames > 9000) {
      audio.channels[0][6000] = 1e13f;
      audio.channels[0][8999] = std::numeric_limits<float>::quiet_NaN();
    }
    WriteAudio(in, audio);
    const std::string alone = Process(in, StreamSpread{}, c.settings);
    for (int groups = 1; groups <= c.channels; ++groups) {
      for (int lanes = 2; lanes <= 8; ++lanes) {
        SCOPED_TRACE(std::to_string(groups) + " groups of " + std::to_string(lanes) + " lanes");
        EXPECT_TRUE(Process(in, StreamSpread{groups, lanes}, c.settings) == alone);
      }
    }
  }
}

// The compensated output is the raw stream's from the effect's latency on, the file's end flushed out.
TEST_F(ChannelGroups, TheCompensationDropsTheLatencyAndFlushesTheEnd) {
  constexpr std::size_t kFrames = 30000;
  WriteAudio(folder_ / "in.wav", Channels(1, kFrames));
  Process(folder_ / "in.wav", StreamSpread{}, StreamSettings{1024, false});
  const std::vector<float> raw = ReadAudio(folder_ / "out.wav").channels[0];
  for (const int lanes : {1, 3}) {
    SCOPED_TRACE(std::to_string(lanes) + " lanes");
    Process(folder_ / "in.wav", StreamSpread{1, lanes}, StreamSettings{1024, true, 2048, 2});
    const std::vector<float> compensated = ReadAudio(folder_ / "out.wav").channels[0];
    ASSERT_EQ(compensated.size(), kFrames);
    EXPECT_TRUE(std::equal(raw.begin() + 3072, raw.end(), compensated.begin()));
    EXPECT_TRUE(std::any_of(compensated.end() - 3072, compensated.end(), [](float v) { return v != 0.0f; }));
  }
}

// An instance started on the hop grid gives exactly the bits of one started at 0 from kWarmUpFrames
// after its start, and not a hop earlier: the warm-up is no longer than it must be.
TEST_F(ChannelGroups, AnInstanceStartedOnTheHopGridAgreesFromTheWarmUpOn) {
  constexpr std::size_t kFrames = 40000;
  constexpr auto kWarmUp = static_cast<std::size_t>(StreamSplit::kWarmUpFrames);
  const Audio audio = Channels(1, kFrames);
  WriteAudio(folder_ / "in.wav", audio);
  const StreamSettings raw{1024, false};
  Process(folder_ / "in.wav", StreamSpread{}, raw);
  const std::vector<float> whole = ReadAudio(folder_ / "out.wav").channels[0];
  for (const std::size_t start : {512u, 7u * 512u, 20u * 512u}) {
    SCOPED_TRACE("start " + std::to_string(start));
    Audio later;
    later.channels.emplace_back(audio.channels[0].begin() + static_cast<std::ptrdiff_t>(start),
                                audio.channels[0].end());
    WriteAudio(folder_ / "later.wav", later);
    Process(folder_ / "later.wav", StreamSpread{}, raw);
    const std::vector<float> part = ReadAudio(folder_ / "out.wav").channels[0];
    EXPECT_TRUE(std::equal(part.begin() + kWarmUp, part.end(),
                           whole.begin() + static_cast<std::ptrdiff_t>(start + kWarmUp)));
    EXPECT_FALSE(std::equal(part.begin() + kWarmUp - 512, part.begin() + kWarmUp,
                            whole.begin() + static_cast<std::ptrdiff_t>(start + kWarmUp - 512)));
  }
}

// OpenStream has no way to say that it failed (no memory): the stream then gives nothing, which must
// not pass for an empty output.
int32_t VELTRANE_CALL OpenNothing(CEffectInstance*, const StreamFormat*) { return 0; }

TEST_F(ChannelGroups, AStreamThatDidNotOpenFailsRatherThanGiveAnEmptyOutput) {
  const std::string in = folder_ / "in.wav";
  WriteAudio(in, Channels(2, 9000));
  module_.OpenStream = OpenNothing;
  for (const StreamSpread spread : {StreamSpread{1, 1}, StreamSpread{2, 1}, StreamSpread{2, 3}}) {
    const std::string label = std::to_string(spread.groups) + " groups of " + std::to_string(spread.lanes);
    try {
      Process(in, spread, StreamSettings{});
      ADD_FAILURE() << "an empty output passed, " << label;
    } catch (const EffectFailure& failure) {
      EXPECT_THAT(failure.what(), ::testing::HasSubstr("its stream did not open")) << label;
    }
  }
}

TEST_F(ChannelGroups, GroupsAreContiguousAndDifferByAtMostOne) {
  for (int channels = 1; channels <= 8; ++channels) {
    for (int groups = 1; groups <= channels; ++groups) {
      int next = 0;
      for (int g = 0; g < groups; ++g) {
        const ChannelGroup group = GroupOfChannels(channels, groups, g);
        EXPECT_EQ(group.first, next);
        EXPECT_TRUE(group.count == channels / groups || group.count == channels / groups + 1);
        next += group.count;
      }
      EXPECT_EQ(next, channels);
    }
  }
}

}  // namespace
}  // namespace veltrane::host::testing
