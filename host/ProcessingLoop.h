#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

#include "AudioFile.h"
#include "Progress.h"
#include "VeltraneModule.h"

namespace veltrane::host {

struct StreamSettings {
  std::uint32_t blockFrames = 1024;
  // Drop the first GetDelay output frames and feed as many frames of silence at the end, so that
  // the output lines up with the input sample for sample.
  bool compensateLatency = true;
  // The file passes in chunks of chunkFrames; streams that share a group's channels in time take
  // stretches of stretchChunks chunks in turn. Large enough that a wait per chunk and a warm-up per
  // stretch (StreamSplit.h) cost little next to the hops, small enough that every stream of a file
  // has a few stretches and its chunks in flight stay within a few megabytes.
  std::size_t chunkFrames = 16384;
  int stretchChunks = 8;
};

// The effect did not keep to its interface while streaming; the message names no file.
class EffectFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The channels [first, first + count) that group `group` of `groups` streams: contiguous, sizes
// differing by at most one, the larger ones first.
struct ChannelGroup {
  int first = 0;
  int count = 0;
};
ChannelGroup GroupOfChannels(int channels, int groups, int group);

// How a file's streams spread over `cores`: first over its channels, one group each, then, when
// `inTime`, each group's stream over stretches of time, as many streams a group as the cores left give.
struct StreamSpread {
  int groups = 1;
  int lanes = 1;  // streams a group, taking the group's stretches in turn
};
StreamSpread SpreadOver(int channels, int cores, bool inTime);

// Streams the reader's audio through the instances, spread.groups x spread.lanes of them (those of
// group g from g x spread.lanes on), each on a thread of its own with the host's pull callback, block
// by block, while this thread reads the input and writes the output. The effect treats channels alike
// and apart, and a stretch streamed from far enough ahead of it as from the start (StreamSplit.h), so
// the output is the same, bit for bit, as through one instance. Returns the frames written, by which
// progress advances as they are written; throws EffectFailure, or what the reader or writer threw.
std::int64_t ProcessAudio(const VeltraneModule& module, std::span<CEffectInstance* const> instances,
                          StreamSpread spread, AudioReader& reader, AudioWriter& writer,
                          const StreamSettings& settings, Progress& progress);

}  // namespace veltrane::host
