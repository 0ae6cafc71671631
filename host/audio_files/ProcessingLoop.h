#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

#include "audio_files/AudioFile.h"
#include "command_line/Progress.h"
#include "module/VeltraneModule.h"

namespace veltrane::host {

struct StreamSettings {
  std::uint32_t blockFrames = 1024;
  // Drop the first GetDelay output frames and feed as many frames of silence at the end, so that
  // the output lines up with the input sample for sample.
  bool compensateLatency = true;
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

// Streams the reader's audio through the instances, one per group of channels, each on a thread of
// its own with the host's pull callback, block by block, while this thread reads the input and
// writes the output. The effect treats channels alike and apart, so the output is the same, bit for
// bit, as through one instance; there may be at most as many instances as channels. Returns the
// frames written, by which progress advances as they are written; throws EffectFailure, or what the
// reader or writer threw.
std::int64_t ProcessAudio(const VeltraneModule& module, std::span<CEffectInstance* const> instances,
                          AudioReader& reader, AudioWriter& writer, const StreamSettings& settings,
                          Progress& progress);

}  // namespace veltrane::host
