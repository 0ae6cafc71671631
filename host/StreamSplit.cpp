#include "StreamSplit.h"

#include <algorithm>
#include <limits>

namespace veltrane::host {

StreamSplit::StreamSplit(std::int64_t stretchFrames, std::int64_t delay)
    : stretchFrames_(stretchFrames), delay_(delay) {}

std::int64_t StreamSplit::OutputStart(std::int64_t stretch) const { return stretch * stretchFrames_; }

std::int64_t StreamSplit::InputStart(std::int64_t stretch) const {
  const std::int64_t warmUp = OutputStart(stretch) + delay_ - kWarmUpFrames;
  return warmUp <= 0 ? 0 : warmUp / kHopFrames * kHopFrames;
}

std::int64_t StreamSplit::InputEnd(std::int64_t stretch) const {
  if (stretchFrames_ == 0) return std::numeric_limits<std::int64_t>::max();
  return OutputStart(stretch + 1) + delay_;
}

bool StreamSplit::HoldsFinalChunk(std::int64_t stretch, std::int64_t fileFrames,
                                  std::int64_t chunkFrames) const {
  const std::int64_t finalChunk = fileFrames / chunkFrames * chunkFrames;
  return stretchFrames_ == 0 || (OutputStart(stretch) <= finalChunk && finalChunk < OutputStart(stretch + 1));
}

int StreamSplit::ReadersOf(std::int64_t first, std::int64_t frames, bool last,
                           std::int64_t chunkFrames) const {
  // A stretch reads the chunks from the one holding its input's start while its input goes on; the
  // file's last chunk only those whose input starts within the file, and the first stretch always.
  const std::int64_t reach = first + (last ? frames : chunkFrames);
  int readers = 0;
  std::int64_t stretch =
      stretchFrames_ == 0 ? 0 : std::max<std::int64_t>(0, (first - delay_) / stretchFrames_ - 1);
  for (;; ++stretch) {
    if (stretch > 0 && InputStart(stretch) >= reach) break;
    if (InputEnd(stretch) > first) ++readers;
    if (stretchFrames_ == 0) break;
  }
  return readers;
}

}  // namespace veltrane::host
