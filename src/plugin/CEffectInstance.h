#pragma once

#include <array>
#include <cstdint>

#include "dsp/AlignedBuffer.h"
#include "dsp/Fft.h"
#include "dsp/FrameKernels.h"
#include "dsp/RemapPlan.h"
#include "graph/CGraphDataMgr.h"
#include "veltrane/veltrane.h"

// The object behind every instance pointer the exports hand out: the settings of a preset, the map the
// user edits, the host's callback, and the geometry and buffers of the open stream. Plain class: the
// host holds it through an opaque pointer, so it has no base class and nothing virtual.
struct CEffectInstance {
  static constexpr int kMaxChannels = 8;
  using Buffer = veltrane::dsp::AlignedBuffer<float>;
  using ChannelBuffers = std::array<Buffer, kMaxChannels>;

  CEffectInstance();
  ~CEffectInstance();
  CEffectInstance(const CEffectInstance&) = delete;
  CEffectInstance& operator=(const CEffectInstance&) = delete;

  // [main-thread] Frees every stream array; the geometry, settings, map and callback stay.
  void ReleaseStreamBuffers() noexcept;
  // [main-thread] Takes the source's settings, map, callback and userData, not its stream.
  void CopySettingsFrom(const CEffectInstance& source);

  // Stream set-up [main-thread]. A channel count outside 1..8, or memory that cannot be obtained,
  // leaves no stream open (every buffer released).
  void SetUpStream(std::int32_t sampleRate, std::int32_t channelCount, std::uint8_t synthesisDivisor,
                   std::uint32_t frameLength, std::uint8_t overlapRequest);
  void BuildHannWindow(Buffer& window, std::uint32_t length);
  // True from a successful SetUpStream until the buffers are released.
  bool StreamIsOpen() const noexcept;

  // Block exchange and frame processing [audio-thread]: no allocation, no lock waited on.
  void ExchangeSamples(StreamBuffer& block) noexcept;
  // count is hopSize: the hop replaces the oldest hopSize samples of each analysis frame.
  void ProcessHop(const StreamBuffer& hop, std::uint32_t count) noexcept;
  void OverlapAddFrames(int channelCount) noexcept;
  // Windows the fftLength samples into frame (N + 2 floats) and leaves the windowed resynthesised
  // frame of synthesisLength samples at its start. The samples run from index `oldest` to the end of
  // the array and on from its start; with oldest 0, samples and frame may be the same array.
  void ProcessFrame(const float* samples, float* frame, std::uint32_t oldest = 0) noexcept;
  void RemapSpectrum(const float* input, float* output) noexcept;
  // samples[j] = (source[j] * scale) * window[first + j] while first + j < end; a scale of 1 leaves
  // the source's values as they are. samples may be source.
  void ApplyWindow(float* samples, const float* source, float scale, const float* window, std::uint32_t first,
                   std::uint32_t end) const noexcept;

  std::uint32_t fifoPosition = 0;
  // Settings values, as stored in a preset.
  std::uint32_t isDB_Scale = 0;
  double Right = 0.0;
  double Left = 0.0;
  double Top = 0.0;
  double Bottom = 0.0;
  double LogXStep = 0.0;
  double LogYStep = 0.0;
  double LinXStep = 0.0;
  double LinYStep = 0.0;
  // Stream geometry, set by SetUpStream.
  double binWidth = 0.0;
  std::int32_t fftOrder = 0;
  std::int32_t binCount = 0;
  Buffer outSpectrum;  // binCount (real, imaginary) pairs
  std::uint32_t synthesisLength = 0;
  std::uint32_t fftLength = 0;
  std::uint32_t hopSize = 0;
  std::uint8_t overlap = 0;
  // The last fftLength input samples of each channel, the oldest at analysisStart: each hop's new
  // samples take the place of the oldest ones rather than moving the rest down.
  ChannelBuffers analysisFrame;
  std::uint32_t analysisStart = 0;
  ChannelBuffers workFrame;
  Buffer magnitudes;
  Buffer newMagnitudes;
  Buffer synthesisWindow;
  Buffer analysisWindow;
  double windowStep = 0.0;
  double windowPhase = 0.0;
  void* userData = nullptr;
  StreamCallBack callback = nullptr;
  CGraphDataMgr map;
  ChannelBuffers inputFifo;
  ChannelBuffers outputFifo;
  bool firstFrame = true;
  std::int32_t streamChannels = 0;
  ChannelBuffers overlapAdd;

  // The spectrum of the frame being processed (the forward transform runs out of place), the shared
  // FFT plans and the per-bin kernels for this CPU, the audio thread's own copy of the curve, refreshed at
  // the start of a hop when the map is free and has changed, and the remap plan worked out from it.
  Buffer inSpectrum;
  const veltrane::dsp::FftPlans* fftPlans = nullptr;
  const veltrane::dsp::FrameKernels* frameKernels = nullptr;
  veltrane::dsp::AlignedBuffer<CurvePoint> curve;
  std::uint16_t curveCount = 0;
  std::uint64_t curveVersion = 0;
  veltrane::dsp::RemapPlan remapPlan;
};
