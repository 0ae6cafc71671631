#include <algorithm>
#include <array>

#include "plugin/CEffectInstance.h"

// A block may carry fewer or more channels than the stream has: missing channels are fed silence and
// extra ones come out silent, so no array is read or written past what the host and the stream hold.
void CEffectInstance::ExchangeSamples(StreamBuffer& block) noexcept {
  const std::ptrdiff_t blockChannels =
      block.channelsEnd > block.channelsBegin ? block.channelsEnd - block.channelsBegin : 0;
  const int shared = static_cast<int>(std::min<std::ptrdiff_t>(blockChannels, streamChannels));
  std::array<float*, kMaxChannels> hopChannels{};
  for (int c = 0; c < streamChannels; ++c) hopChannels[c] = outputFifo[c].data();
  StreamBuffer hop{};
  hop.channelsBegin = hopChannels.data();
  hop.channelsEnd = hopChannels.data() + streamChannels;
  hop.channelsCapacity = hop.channelsEnd;
  hop.frameCount = hopSize;

  std::uint32_t done = 0;
  while (done < block.frameCount) {
    if (fifoPosition == hopSize) {
      for (int c = 0; c < streamChannels; ++c)
        std::copy_n(inputFifo[c].data(), hopSize, outputFifo[c].data());
      ProcessHop(hop, hopSize);
      fifoPosition = 0;
    }
    const std::uint32_t run = std::min(hopSize - fifoPosition, block.frameCount - done);
    for (int c = 0; c < shared; ++c) {
      float* samples = block.channelsBegin[c] + done;
      float* in = inputFifo[c].data() + fifoPosition;
      const float* out = outputFifo[c].data() + fifoPosition;
      for (std::uint32_t n = 0; n < run; ++n) {
        in[n] = samples[n];
        samples[n] = out[n];
      }
    }
    for (int c = shared; c < streamChannels; ++c) std::fill_n(inputFifo[c].data() + fifoPosition, run, 0.0f);
    for (std::ptrdiff_t c = shared; c < blockChannels; ++c)
      std::fill_n(block.channelsBegin[c] + done, run, 0.0f);
    fifoPosition += run;
    done += run;
  }
}
