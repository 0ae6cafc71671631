// A file's channels spread over instances on threads of their own give, bit for bit, what one instance
// gives, for any grouping, block size and length, with the real module loaded as the host loads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "ExecutableDirectory.h"
#include "PresetStore.h"
#include "ProcessingLoop.h"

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

class ChannelGroups : public ::testing::Test {
 protected:
  ChannelGroups() : module_(ExecutableDirectory() + VeltraneModule::DefaultFileName()) {
    octaveUp_.kind = PresetKind::Curve;
    octaveUp_.curve = "10:20,11025:22050,22050:22050";
  }

  // The output file's bytes after streaming in through `groups` instances.
  std::string Process(const std::string& in, int groups, const StreamSettings& settings) {
    std::vector<EffectInstance> instances;
    std::vector<CEffectInstance*> handles;
    for (int g = 0; g < groups; ++g) {
      instances.push_back(LoadPresetInstance(module_, octaveUp_));
      handles.push_back(instances.back().get());
    }
    AudioReader reader(in);
    const std::string out = folder_ / ("out-" + std::to_string(groups) + ".wav");
    AudioWriter writer(out, reader.channels(), reader.sampleRate(), OutputFormat{});
    Progress progress(reader.frames(), 1, kRate);
    const std::int64_t written = ProcessAudio(module_, handles, reader, writer, settings, progress);
    writer.Commit();
    EXPECT_EQ(written, reader.frames());
    return ReadBytes(out);
  }

  TemporaryFolder folder_;
  VeltraneModule module_;
  PresetAddress octaveUp_;
};

TEST_F(ChannelGroups, EveryGroupingGivesTheBitsOfOneInstance) {
  struct Case {
    const char* label;
    int channels;
    std::size_t frames;
    StreamSettings settings;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string in = folder_ / "in.wav";
    WriteAudio(in, Channels(c.channels, c.frames));
    const std::string alone = Process(in, 1, c.settings);
    for (int groups = 2; groups <= c.channels; ++groups) {
      SCOPED_TRACE("groups " + std::to_string(groups));
      EXPECT_TRUE(Process(in, groups, c.settings) == alone);
    }
  }
}

// OpenStream has no way to say that it failed (no memory): the stream then gives nothing, which must
// not pass for an empty output.
int32_t VELTRANE_CALL OpenNothing(CEffectInstance*, const StreamFormat*) { return 0; }

TEST_F(ChannelGroups, AStreamThatDidNotOpenFailsRatherThanGiveAnEmptyOutput) {
  const std::string in = folder_ / "in.wav";
  WriteAudio(in, Channels(2, 9000));
  module_.OpenStream = OpenNothing;
  for (const int groups : {1, 2}) {
    try {
      Process(in, groups, StreamSettings{});
      ADD_FAILURE() << "an empty output passed, groups " << groups;
    } catch (const EffectFailure& failure) {
      EXPECT_THAT(failure.what(), ::testing::HasSubstr("its stream did not open")) << groups;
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
