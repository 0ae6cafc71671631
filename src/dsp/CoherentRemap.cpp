#include "dsp/CoherentRemap.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <new>
#include <utility>

#include "dsp/FastTrig.h"
#include "dsp/Fft.h"
#include "dsp/MagnitudeRemap.h"

namespace veltrane::dsp {

namespace {

// A frame with more than this times the last frame's energy, or less than its share, starts afresh: an
// onset, or a sound leaving the frame, as a click does over eight hops.
constexpr float kOnsetRise = 2.0f;

// Σ m² over count magnitudes, in eight partial sums so that the additions can run side by side.
float Energy(const float* M, int count) noexcept {
  float sums[8] = {};
  int k = 0;
  for (; k + 8 <= count; k += 8) {
    for (int lane = 0; lane < 8; ++lane) sums[lane] += M[k + lane] * M[k + lane];
  }
  for (; k < count; ++k) sums[0] += M[k] * M[k];
  float total = 0.0f;
  for (const float s : sums) total += s;
  return total;
}

}  // namespace

void CoherentRemap::Prepare(double binWidth, int binCount, float hop, int channels, float gain,
                            const FrameKernels& kernels) {
  if (binCount < 1 || channels < 1 || channels > kMaxChannels) throw std::bad_alloc();
  kernels_ = &kernels;
  binCount_ = binCount;
  channels_ = channels;
  gain_ = gain;
  framesPerHop_ = hop;
  firstBin_ = binCount;
  for (int i = 0; i < binCount; ++i) {
    if (i * binWidth >= kMinRemapFrequency) {
      firstBin_ = i;
      break;
    }
  }
  const auto bins = static_cast<std::size_t>(binCount);
  // The region kernel reads and writes a block of lanes past a region's end: zeros there.
  const auto padded = bins + kKernelBlock;
  for (int c = 0; c < channels; ++c) {
    previousInput_[c].Resize(2 * padded);
    previousOutput_[c].Resize(2 * bins);
  }
  input_.Resize(2 * padded);
  input_.Clear();
  // The magnitudes with a block of zeros below bin 0 and up to a block past the last word's bins.
  words_ = (binCount + kBinsPerWord - 1) / kBinsPerWord;
  magnitudes_.Resize(kKernelBlock + kBinsPerWord * static_cast<std::size_t>(words_) + kKernelBlock);
  magnitudes_.Clear();
  peakBits_.Resize(static_cast<std::size_t>(words_));
  troughBits_.Resize(static_cast<std::size_t>(words_));
  // Below the first peak's region a slot for its start, so that the troughs land where they belong.
  peakBin_.Resize(bins + 1);
  troughBins_.Resize(bins + 2);
  for (auto& lane : lanes_) lane.Resize(bins);
  // Zero from frame to frame: the output pass clears what the moves add up.
  power_.Resize(padded);
  power_.Clear();
  strongest_.Resize(padded);
  strongest_.Clear();
  strongestValue_.Resize(2 * padded);
  strongestValue_.Clear();  // read only where a bin received something, but always a number
  Restart();
}

void CoherentRemap::Release() noexcept {
  for (int c = 0; c < kMaxChannels; ++c) {
    previousInput_[c].Release();
    previousOutput_[c].Release();
  }
  input_.Release();
  magnitudes_.Release();
  peakBits_.Release();
  troughBits_.Release();
  for (auto* words : {&peakBin_, &troughBins_}) words->Release();
  for (auto& lane : lanes_) lane.Release();
  power_.Release();
  strongest_.Release();
  strongestValue_.Release();
  channels_ = 0;
  binCount_ = 0;
}

void CoherentRemap::Restart() noexcept {
  for (int c = 0; c < channels_; ++c) {
    previousInput_[c].Clear();
    previousOutput_[c].Clear();
    previousEnergy_[c] = 0.0f;
  }
}

void CoherentRemap::Remap(int channel, float* output, const ForwardMap& map) noexcept {
  const float* input = input_.data();
  float* M = magnitudes_.data() + kKernelBlock;
  const int blocks = binCount_ / kKernelBlock;
  const int tail = blocks * kKernelBlock;
  kernels_->magnitudes(input, M, blocks);
  Magnitudes(input + 2 * tail, M + tail, binCount_ - tail);

  const float energy = Energy(M, binCount_);
  // A quiet last frame, or one that was not a number, included.
  const float previous = previousEnergy_[channel];
  const bool fresh = !(energy <= kOnsetRise * previous && energy * kOnsetRise >= previous);
  previousEnergy_[channel] = energy;

  float* previousInput = previousInput_[channel].data();
  float* previousOutput = previousOutput_[channel].data();
  FindPeaks(M);
  PlacePeaks(input, previousInput, previousOutput, fresh, map);
  MovePeaks(input, M);

  // Each output bin: the strongest contribution's phase with the power of all of them; kept as the
  // channel's last output too.
  kernels_->coherentOutput(power_.data(), strongest_.data(), strongestValue_.data(), gain_, output,
                           previousOutput, binCount_);
  std::swap(input_, previousInput_[channel]);
}

// The peaks are the bins above the one below and not below the one above (the first of a plateau); the
// troughs the bins not above the one below and below the one above. Peaks and troughs alternate, so
// each peak's region runs from the trough below it to the trough above (bin 0 and the last bin lie
// beside silence and below nothing). The kernel marks them, and the bits set are gathered into lists.
void CoherentRemap::FindPeaks(const float* M) noexcept {
  BinWord* peakBits = peakBits_.data();
  BinWord* troughBits = troughBits_.data();
  kernels_->coherentExtrema(M, words_, peakBits, troughBits);
  std::int32_t* __restrict peaks = peakBin_.data();
  std::int32_t* __restrict troughs = troughBins_.data() + 1;
  int peakCount = 0;
  int troughCount = 0;
  for (int w = 0; w < words_; ++w) {
    for (BinWord bits = peakBits[w]; bits != 0; bits &= bits - 1)
      peaks[peakCount++] = kBinsPerWord * w + std::countr_zero(bits);
    for (BinWord bits = troughBits[w]; bits != 0; bits &= bits - 1)
      troughs[troughCount++] = kBinsPerWord * w + std::countr_zero(bits);
  }
  peakCount_ = peakCount;
  // Region n starts at the trough between peaks n - 1 and n; a trough below the first peak becomes
  // the start of its region, bin 0, and where there is none the slot below the troughs takes its place.
  const bool troughFirst = troughCount > 0 && peakCount > 0 && troughs[0] < peaks[0];
  regionStart_ = troughFirst ? troughs : troughs - 1;
  regionStart_[0] = 0;
  regionStart_[peakCount] = binCount_;
}

// Where each peak goes and how it is turned: its frequency from the phase advance since the last frame,
// mapped through the curve; the output phase is the last frame's at the target bin advanced at the
// mapped frequency, or, starting afresh, the input's turned to keep its energy where it lies in the
// frame.
void CoherentRemap::PlacePeaks(const float* X, const float* previousInput, const float* previousOutput,
                               bool fresh, const ForwardMap& map) noexcept {
  kernels_->coherentPeaks(CoherentPeaks{.count = peakCount_,
                                        .bin = peakBin_.data(),
                                        .X = X,
                                        .previousInput = previousInput,
                                        .previousOutput = previousOutput,
                                        .curve = map.Steps(),
                                        .lowest = static_cast<float>(firstBin_),
                                        .highest = static_cast<float>(binCount_ - 1),
                                        .perHop = framesPerHop_,
                                        .fresh = fresh,
                                        .re = lanes_[kRe].data(),
                                        .im = lanes_[kIm].data(),
                                        .from = lanes_[kFrom].data(),
                                        .to = lanes_[kTo].data(),
                                        .heldRe = lanes_[kHeldRe].data(),
                                        .heldIm = lanes_[kHeldIm].data(),
                                        .shift = lanes_[kShift].data(),
                                        .turnRe = lanes_[kTurnRe].data(),
                                        .turnIm = lanes_[kTurnIm].data()});
}

// Every peak's region, turned and shifted, into the output bins: power added, the strongest kept.
void CoherentRemap::MovePeaks(const float* X, const float* M) noexcept {
  kernels_->coherentMoves(CoherentMoves{.count = peakCount_,
                                        .start = regionStart_,
                                        .shift = lanes_[kShift].data(),
                                        .turnRe = lanes_[kTurnRe].data(),
                                        .turnIm = lanes_[kTurnIm].data(),
                                        .firstBin = firstBin_,
                                        .lastBin = binCount_ - 1,
                                        .X = X,
                                        .M = M,
                                        .P = power_.data(),
                                        .S = strongest_.data(),
                                        .U = strongestValue_.data()});
}

}  // namespace veltrane::dsp
