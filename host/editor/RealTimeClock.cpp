#include "editor/RealTimeClock.h"

#include <thread>

namespace veltrane::host {

void RealTimeClock::Play(const float* const* /*channelArrays*/, std::size_t frameCount) {
  if (frames_ == 0) start_ = std::chrono::steady_clock::now();
  frames_ += static_cast<std::int64_t>(frameCount);
  // Due from the start, not from the last block, so the clock does not drift with late wake-ups.
  std::this_thread::sleep_until(start_ + std::chrono::microseconds(frames_ * 1000000 / sampleRate_));
}

}  // namespace veltrane::host
