#pragma once

#include <cstddef>

namespace veltrane::host {

// Where a played stream goes. Play returns once the block may be handed over at the pace of real
// time, so whoever calls it streams no faster than the sound is heard.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(const float* const* channelArrays, std::size_t frameCount) = 0;
};

}  // namespace veltrane::host
