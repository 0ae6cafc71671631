#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/AlignedBuffer.h"
#include "dsp/CoherentRemap.h"
#include "dsp/Fft.h"
#include "dsp/FrameKernels.h"
#include "dsp/PlanHandOver.h"
#include "dsp/SoundMode.h"
#include "graph/CurveSource.h"

namespace veltrane::dsp {

// The audio stream of one effect instance: its geometry, windows, FIFOs, frames and overlap-add sums,
// the FFT plans and kernels it runs with, and the remap plans of its curve. The curve comes from a
// CurveSource: each change is planned on the thread that made it (PlanHandOver.h), and the newest plan
// is taken without waiting at the start of every hop.
class SpectralStream {
 public:
  static constexpr int kMaxChannels = 8;
  using Buffer = AlignedBuffer<float>;
  using ChannelBuffers = std::array<Buffer, kMaxChannels>;

  // [main-thread] Listens to the source's changes from now on, until destroyed.
  explicit SpectralStream(CurveSource& curveSource) noexcept : plans_(curveSource) {}
  SpectralStream(const SpectralStream&) = delete;
  SpectralStream& operator=(const SpectralStream&) = delete;

  // Stream set-up [main-thread]. A channel count outside 1..8, or memory that cannot be obtained,
  // leaves no stream open (every buffer released). The curve as it is is planned here, for the first hop.
  void SetUpStream(std::int32_t sampleRate, std::int32_t channelCount, std::uint8_t synthesisDivisor,
                   std::uint32_t frameLength, std::uint8_t overlapRequest);
  static void BuildHannWindow(Buffer& window, std::uint32_t length);
  // [main-thread] Frees every stream array; the geometry stays, meaning nothing until the next set-up.
  void ReleaseStreamBuffers() noexcept;
  // True from a successful SetUpStream until the buffers are released.
  bool StreamIsOpen() const noexcept;
  // [main-thread] The next hop is processed as the first of a stream.
  void Restart() noexcept;
  // [main-thread or audio-thread, between hops] The sound of the next hops; exact until chosen. A
  // change to coherent starts every channel's phases afresh.
  void SetSoundMode(SoundMode mode) noexcept;
  SoundMode soundMode() const noexcept { return soundMode_; }

  // Block exchange and frame processing [audio-thread]: no allocation, no lock waited on.
  // Exchanges frameCount samples of each of channelCount arrays in place with the FIFOs. A block may
  // carry fewer or more channels than the stream has: missing ones are fed silence, extra ones come
  // out silent.
  void ExchangeSamples(float* const* channels, std::ptrdiff_t channelCount,
                       std::uint32_t frameCount) noexcept;
  // hop[c]: hopSize samples of channel c, which replace the oldest of its analysis frame and are
  // replaced in turn by the hop's output. The hop first takes the newest plan of the curve offered.
  void ProcessHop(float* const* hop) noexcept;
  void OverlapAddFrames(int channelCount) noexcept;
  // Windows the fftLength samples into frame (N + 2 floats) and leaves the windowed resynthesised
  // frame of synthesisLength samples at its start. The samples run from index `oldest` to the end of
  // the array and on from its start; with oldest 0, samples and frame may be the same array. `loud`:
  // some of them may lie beyond kLevelLimit (SampleLevels.h).
  // `channel`: whose state the coherent sound carries from frame to frame.
  void ProcessFrame(const float* samples, float* frame, std::uint32_t oldest = 0, bool loud = false,
                    int channel = 0) noexcept;
  void RemapSpectrum(const float* input, float* output) noexcept;
  // samples[j] = (source[j] * scale) * window[first + j] while first + j < end; a scale of 1 leaves
  // the source's values as they are. samples may be source.
  // What the overlap-add gives a frame that comes back unchanged: the output scale times the sum of
  // the analysis and synthesis windows' products over a hop (0.924 in the module's geometry).
  float OverlapGain() const noexcept;
  void ApplyWindow(float* samples, const float* source, float scale, const float* window, std::uint32_t first,
                   std::uint32_t end) const noexcept;

  // Geometry, set by SetUpStream.
  double binWidth = 0.0;
  std::int32_t fftOrder = 0;
  std::int32_t binCount = 0;
  std::uint32_t synthesisLength = 0;
  std::uint32_t fftLength = 0;
  std::uint32_t hopSize = 0;
  std::uint8_t overlap = 0;
  std::int32_t streamChannels = 0;

  // Samples exchanged with the host since the last hop, 0 to hopSize.
  std::uint32_t fifoPosition = 0;
  bool firstFrame = true;
  ChannelBuffers inputFifo;
  ChannelBuffers outputFifo;
  // The last fftLength input samples of each channel, the oldest at analysisStart: each hop's new
  // samples take the place of the oldest ones rather than moving the rest down.
  ChannelBuffers analysisFrame;
  std::uint32_t analysisStart = 0;
  // Per channel, how many more frames, this hop's included, hold a sample beyond kLevelLimit.
  std::array<std::uint32_t, kMaxChannels> loudFrames{};
  ChannelBuffers workFrame;
  ChannelBuffers overlapAdd;
  Buffer synthesisWindow;
  Buffer analysisWindow;
  // The frame being processed: its spectrum (the forward transform runs out of place), magnitudes,
  // remapped magnitudes and remapped spectrum.
  Buffer inSpectrum;
  Buffer magnitudes;
  Buffer newMagnitudes;
  Buffer outSpectrum;  // binCount (real, imaginary) pairs

  // The shared FFT plans and the per-bin kernels for this CPU.
  const FftPlans* fftPlans = nullptr;
  const FrameKernels* frameKernels = nullptr;
  CoherentRemap coherentRemap;

  // [audio-thread] The version of the curve whose plan the hops use.
  std::uint64_t CurveVersionInUse() const noexcept { return plans_.VersionInUse(); }

 private:
  PlanHandOver plans_;
  SoundMode soundMode_ = SoundMode::exact;
};

}  // namespace veltrane::dsp
