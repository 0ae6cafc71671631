#include <algorithm>
#include <array>

#include "dsp/SpectralStream.h"

namespace veltrane::dsp {

// No array is read or written past what the host and the stream hold.
void SpectralStream::ExchangeSamples(float* const* channels, std::ptrdiff_t channelCount,
                                     std::uint32_t frameCount) noexcept {
  const std::ptrdiff_t blockChannels = std::max<std::ptrdiff_t>(channelCount, 0);
  const int shared = static_cast<int>(std::min<std::ptrdiff_t>(blockChannels, streamChannels));
  // A completed hop is processed in the output FIFOs, where the host then collects it.
  std::array<float*, kMaxChannels> hop{};
  for (int c = 0; c < streamChannels; ++c) hop[c] = outputFifo[c].data();

  std::uint32_t done = 0;
  while (done < frameCount) {
    if (fifoPosition == hopSize) {
      for (int c = 0; c < streamChannels; ++c)
        std::copy_n(inputFifo[c].data(), hopSize, outputFifo[c].data());
      ProcessHop(hop.data());
      fifoPosition = 0;
    }
    const std::uint32_t run = std::min(hopSize - fifoPosition, frameCount - done);
    for (int c = 0; c < shared; ++c) {
      float* samples = channels[c] + done;
      float* in = inputFifo[c].data() + fifoPosition;
      const float* out = outputFifo[c].data() + fifoPosition;
      for (std::uint32_t n = 0; n < run; ++n) {
        in[n] = samples[n];
        samples[n] = out[n];
      }
    }
    for (int c = shared; c < streamChannels; ++c) std::fill_n(inputFifo[c].data() + fifoPosition, run, 0.0f);
    for (std::ptrdiff_t c = shared; c < blockChannels; ++c) std::fill_n(channels[c] + done, run, 0.0f);
    fifoPosition += run;
    done += run;
  }
}

}  // namespace veltrane::dsp
