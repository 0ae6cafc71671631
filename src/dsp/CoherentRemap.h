#pragma once

#include <array>
#include <cstdint>

#include "dsp/AlignedBuffer.h"
#include "dsp/ForwardMap.h"
#include "dsp/FrameKernels.h"

namespace veltrane::dsp {

// The coherent sound: each input peak's true frequency, found from its phase advance since the last
// frame, is mapped through the curve, and the peak with the bins around it (down to the troughs beside
// it) moves to the output whole, turned so that the output phase advances at the mapped frequency
// (identity phase locking). Every peak is moved; where several land on one bin their energies add as
// power and the strongest gives the phase. A frame whose energy jumps or falls away (an onset, a click
// passing), or a peak that lands where the last frame had nothing, starts afresh: its phase is the
// input's, turned so that its energy stays where it lies in the frame, which keeps attacks sharp.
// The bins below kMinRemapFrequency and the last bin stay silent, as in the exact sound.
class CoherentRemap {
 public:
  static constexpr int kMaxChannels = 8;

  // [main-thread] State for `channels` channels of frames of binCount bins, hops of `hop` of the
  // frame's length apart; `gain` multiplies every output (the inverse of the overlap-add's own gain).
  // Every channel starts afresh. Throws std::bad_alloc.
  void Prepare(double binWidth, int binCount, float hop, int channels, float gain,
               const FrameKernels& kernels);
  void Release() noexcept;
  // [audio-thread] The next frame of every channel starts afresh, as after Prepare.
  void Restart() noexcept;

  // [audio-thread] Where the next frame's spectrum goes, binCount (real, imaginary) pairs: it is kept as
  // the last input of the channel it is remapped for.
  float* Input() noexcept { return input_.data(); }
  // [audio-thread] The output spectrum, binCount (real, imaginary) pairs, of the channel's frame in
  // Input() along the curve that `map` reads forwards.
  void Remap(int channel, float* output, const ForwardMap& map) noexcept;

 private:
  void FindPeaks(const float* M) noexcept;
  void PlacePeaks(const float* X, const float* previousInput, const float* previousOutput, bool fresh,
                  const ForwardMap& map) noexcept;
  void MovePeaks() noexcept;

  const FrameKernels* kernels_ = nullptr;
  int binCount_ = 0;
  int firstBin_ = 0;           // the first output bin at or above kMinRemapFrequency
  float framesPerHop_ = 0.0f;  // hopSize / fftLength: a bin's phase advance per hop, in turns per bin
  float gain_ = 1.0f;
  int channels_ = 0;
  // Per channel: the last frame's input and output spectra and its energy.
  std::array<AlignedBuffer<float>, kMaxChannels> previousInput_;
  std::array<AlignedBuffer<float>, kMaxChannels> previousOutput_;
  std::array<float, kMaxChannels> previousEnergy_{};
  AlignedBuffer<float> input_;  // the frame's input, then the last input of the channel it swaps with
  // The frame being remapped, in one block of arrays stride_ floats apart as CoherentMoves lays them
  // out, each starting a block of bins into its stretch (zeros below bin 0 for the extrema kernel):
  // its real and imaginary parts apart and magnitudes, then per output bin the power received, the
  // strongest magnitude and that contribution's value.
  AlignedBuffer<float> frame_;
  static constexpr int kLanded = 3;  // where the per output bin arrays start
  // Per peak, in one block laid out alike: the moves kernel's arrays (CoherentMoves::RegionArray), and
  // the peaks kernel's own in the stretches between them (CoherentPeaks).
  enum PeakArray { kPeakRe = 3, kPeakIm = 5, kFrom = 6, kTo = 7, kHeldRe = 9, kHeldIm = 10, kPeakArrays };
  AlignedBuffer<float> regions_;
  std::size_t stride_ = 0;
  int extremaBlocks_ = 0;  // blocks of bins that hold all of them
  AlignedBuffer<std::int32_t> peakBin_;
  AlignedBuffer<std::int32_t> troughBins_;
  std::int32_t* regionStart_ = nullptr;  // within troughBins_
  int peakCount_ = 0;
  float* Bins(CoherentMoves::BinArray array) noexcept {
    return frame_.data() + kKernelBlock + array * stride_;
  }
  float* Landed(CoherentMoves::LandedArray array) noexcept {
    return frame_.data() + kKernelBlock + (kLanded + array) * stride_;
  }
  float* PerPeak(int array) noexcept { return regions_.data() + array * stride_; }
  std::int32_t* PerPeakWords(int array) noexcept { return reinterpret_cast<std::int32_t*>(PerPeak(array)); }
};

}  // namespace veltrane::dsp
