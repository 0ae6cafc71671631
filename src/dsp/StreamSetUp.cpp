/*
 * Sizes, clears and releases what one stream runs on. SetUpStream rounds the requested frame
 * length and overlap to powers of two, derives the rest of the geometry from them, builds windows
 * and buffers, and only then opens the remap plans and prepares the coherent remap, which take
 * that geometry. A refused channel count or a failed allocation ends in ReleaseStreamBuffers with
 * zero channels, which StreamIsOpen reports as closed.
 */
#include <cmath>
#include <new>

#include "dsp/SpectralStream.h"

namespace veltrane::dsp {
namespace {

// The integer part of log2(value) + 0.5: the nearest power of two on a logarithmic scale.
std::int32_t RoundedLog2(double value) {
  // The cast truncates: 1400 (log2 about 10.45) gives 10 and 1500 (about 10.55) gives 11, so the
  // switch lies near 1448, not halfway at 1536.
  return static_cast<std::int32_t>(std::log(value) / std::log(2.0) + 0.5);
}

}  // namespace

void SpectralStream::SetUpStream(std::int32_t sampleRate, std::int32_t channelCount,
                                 std::uint8_t synthesisDivisor, std::uint32_t frameLength,
                                 std::uint8_t overlapRequest) {
  firstFrame = true;
  analysisStart = 0;
  loudFrames.fill(0);
  if (channelCount < 1 || channelCount > kMaxChannels) {
    ReleaseStreamBuffers();
    streamChannels = 0;
    return;
  }
  try {
    fftOrder = RoundedLog2(frameLength);
    fftLength = 1u << fftOrder;
    binWidth = static_cast<double>(sampleRate) * 0.5 / static_cast<double>(fftLength / 2);
    synthesisLength = fftLength / synthesisDivisor;
    // Both the zero-frequency and the half-rate bin count: 2048 samples give 1025 bins.
    binCount = static_cast<std::int32_t>(fftLength / 2 + 1);
    streamChannels = channelCount;
    BuildHannWindow(synthesisWindow, synthesisLength);
    BuildHannWindow(analysisWindow, fftLength);
    overlap = static_cast<std::uint8_t>(1u << RoundedLog2(overlapRequest));
    // The hop divides the synthesis frame, not the FFT frame: 2048 samples with divisor 2 and
    // overlap 4 give 1024 / 4 = 256.
    hopSize = synthesisLength / overlap;
    magnitudes.Resize(binCount);
    newMagnitudes.Resize(binCount);
    for (int c = 0; c < streamChannels; ++c) {
      for (Buffer* fifo : {&inputFifo[c], &outputFifo[c]}) {
        fifo->Resize(fftLength);
        fifo->Clear();
      }
      overlapAdd[c].Resize(synthesisLength + hopSize);
      overlapAdd[c].Clear();
      analysisFrame[c].Resize(fftLength);
      workFrame[c].Resize(fftLength + 2);
      analysisFrame[c].Clear();
      workFrame[c].Clear();
    }
    outSpectrum.Resize(2 * static_cast<std::size_t>(binCount));
    inSpectrum.Resize(2 * static_cast<std::size_t>(binCount));
    fftPlans = &FftPlansFor(fftOrder);
    frameKernels = &FrameKernelsForThisCpu();
    plans_.Open(binWidth, binCount, *frameKernels);
    // Needs both windows and hopSize, so it comes after them; a gain of 0 is replaced by a factor
    // of 1 rather than divided by.
    const float gain = OverlapGain();
    coherentRemap.Prepare(binWidth, binCount, static_cast<float>(hopSize) / static_cast<float>(fftLength),
                          streamChannels, gain > 0.0f ? 1.0f / gain : 1.0f, *frameKernels);
  } catch (const std::bad_alloc&) {
    ReleaseStreamBuffers();
    streamChannels = 0;
  }
}

void SpectralStream::BuildHannWindow(Buffer& window, std::uint32_t length) {
  window.Resize(length);
  // The phase is accumulated by repeated addition, as the window has always been built.
  const double step = 6.283185307179586 / static_cast<double>(length - 1);
  double phase = 0.0;
  for (std::uint32_t k = 0; k < length / 2; ++k) {
    const float v = static_cast<float>(0.5 - 0.5 * std::cos(phase));
    window[k] = v;
    // Writing both ends from one phase makes the window exactly symmetric; the halves meet only
    // when length is even.
    window[length - 1 - k] = v;
    phase = phase + step;
  }
}

void SpectralStream::ReleaseStreamBuffers() noexcept {
  outSpectrum.Release();
  // Runs over kMaxChannels, not streamChannels, because an earlier set-up with more channels may
  // have left buffers beyond the current count.
  for (int c = 0; c < kMaxChannels; ++c) {
    inputFifo[c].Release();
    outputFifo[c].Release();
    overlapAdd[c].Release();
    workFrame[c].Release();
    analysisFrame[c].Release();
  }
  magnitudes.Release();
  newMagnitudes.Release();
  synthesisWindow.Release();
  analysisWindow.Release();
  inSpectrum.Release();
  plans_.Close();
  coherentRemap.Release();
}

void SpectralStream::SetSoundMode(SoundMode mode) noexcept {
  if (mode == SoundMode::coherent && soundMode_ != SoundMode::coherent) coherentRemap.Restart();
  soundMode_ = mode;
}

bool SpectralStream::StreamIsOpen() const noexcept {
  // fftPlans keeps its value after a release, so it cannot show on its own that the stream has
  // closed.
  return !outSpectrum.empty() && streamChannels >= 1 && streamChannels <= kMaxChannels && fftPlans != nullptr;
}

void SpectralStream::Restart() noexcept {
  firstFrame = true;
  coherentRemap.Restart();
}

}  // namespace veltrane::dsp
