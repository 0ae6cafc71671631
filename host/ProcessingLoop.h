#pragma once

#include <cstdint>

#include "AudioFile.h"
#include "Progress.h"
#include "VeltraneModule.h"

namespace veltrane::host {

struct StreamSettings {
  std::uint32_t blockFrames = 1024;
  // Drop the first GetDelay output frames and feed as many frames of silence at the end, so that
  // the output lines up with the input sample for sample.
  bool compensateLatency = true;
};

// Streams the reader's audio through the instance with the host's pull callback, block by block,
// and hands the output to the writer. Returns the frames written.
std::int64_t ProcessAudio(const VeltraneModule& module, CEffectInstance* instance, AudioReader& reader,
                          AudioWriter& writer, const StreamSettings& settings, Progress& progress);

}  // namespace veltrane::host
