#pragma once

#include <chrono>
#include <cstdint>

#include "editor/AudioOutput.h"

namespace veltrane::host {

// An output without a device: each block is dropped when a clock running at the sample rate says it
// has been played.
class RealTimeClock final : public AudioOutput {
 public:
  explicit RealTimeClock(int sampleRate) : sampleRate_(sampleRate) {}
  void Play(const float* const* channelArrays, std::size_t frameCount) override;

 private:
  int sampleRate_;
  std::int64_t frames_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace veltrane::host
