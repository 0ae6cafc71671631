#include "dsp/CoherentRemap.h"

#include <algorithm>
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
  for (int c = 0; c < channels; ++c) {
    previousInput_[c].Resize(2 * bins);
    previousOutput_[c].Resize(2 * bins);
  }
  input_.Resize(2 * bins);
  // The region kernel reads and writes a block of lanes past a region's end, the extrema kernel a
  // block below bin 0 and up to a block past the last: zeros there. Each array an eighth of a page past
  // a multiple of pages after the last one's start: the moves kernel stores into some while it loads
  // from the others at bins close by, and a load at a store's address modulo the page waits for the
  // store as though it were the same.
  extremaBlocks_ = (binCount + kKernelBlock - 1) / kKernelBlock;
  const auto reach =
      kKernelBlock + std::max(bins, static_cast<std::size_t>(extremaBlocks_) * kKernelBlock) + kKernelBlock;
  constexpr std::size_t kPageFloats = 4096 / sizeof(float);
  stride_ = (reach + kPageFloats - 1) / kPageFloats * kPageFloats + kPageFloats / 8;
  frame_.Resize((kLanded + CoherentMoves::kUim + 1) * stride_);
  // Power and strongest zero between frames: the output pass leaves them so. The parts are read only
  // where a bin received something, but always a number.
  frame_.Clear();
  // Below the first peak's region a slot for its start, so that the troughs land where they belong.
  // Room for what the extrema kernel writes past a list's end.
  peakBin_.Resize(bins + kKernelBlock);
  troughBins_.Resize(bins + 1 + kKernelBlock);
  regions_.Resize(kPeakArrays * stride_);
  Restart();
}

void CoherentRemap::Release() noexcept {
  for (int c = 0; c < kMaxChannels; ++c) {
    previousInput_[c].Release();
    previousOutput_[c].Release();
  }
  for (auto* floats : {&input_, &frame_, &regions_}) floats->Release();
  for (auto* words : {&peakBin_, &troughBins_}) words->Release();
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
  float* M = Bins(CoherentMoves::kM);
  float* re = Bins(CoherentMoves::kRe);
  float* im = Bins(CoherentMoves::kIm);
  // Σ m², in partial sums so that the additions run side by side; the last bins with the first sum.
  float sums[kKernelBlock] = {};
  const int blocks = binCount_ / kKernelBlock;
  kernels_->coherentSpectrum(input, M, re, im, sums, blocks);
  for (int k = blocks * kKernelBlock; k < binCount_; ++k) {
    Magnitudes(input + 2 * k, M + k, 1);
    re[k] = input[2 * k];
    im[k] = input[2 * k + 1];
    sums[0] += M[k] * M[k];
  }
  float energy = 0.0f;
  for (const float sum : sums) energy += sum;

  // A quiet last frame, or one that was not a number, included.
  const float previous = previousEnergy_[channel];
  const bool fresh = !(energy <= kOnsetRise * previous && energy * kOnsetRise >= previous);
  previousEnergy_[channel] = energy;

  float* previousInput = previousInput_[channel].data();
  float* previousOutput = previousOutput_[channel].data();
  FindPeaks(M);
  PlacePeaks(input, previousInput, previousOutput, fresh, map);
  MovePeaks();

  // Each output bin: the strongest contribution's phase with the power of all of them; kept as the
  // channel's last output too.
  kernels_->coherentOutput(Landed(CoherentMoves::kP), Landed(CoherentMoves::kS), Landed(CoherentMoves::kUre),
                           Landed(CoherentMoves::kUim), gain_, output, previousOutput, binCount_);
  std::swap(input_, previousInput_[channel]);
}

// The peaks are the bins above the one below and not below the one above (the first of a plateau); the
// troughs the bins not above the one below and below the one above. Peaks and troughs alternate, so
// each peak's region runs from the trough below it to the trough above (bin 0 and the last bin lie
// beside silence and below nothing). The kernel lists them.
void CoherentRemap::FindPeaks(const float* M) noexcept {
  std::int32_t* peaks = peakBin_.data();
  std::int32_t* troughs = troughBins_.data() + 1;
  int counts[2];
  kernels_->coherentExtrema(M, extremaBlocks_, peaks, troughs, counts);
  const int peakCount = counts[0];
  const int troughCount = counts[1];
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
                                        .start = regionStart_,
                                        .X = X,
                                        .previousInput = previousInput,
                                        .previousOutput = previousOutput,
                                        .curve = map.Steps(),
                                        .lowest = static_cast<float>(firstBin_),
                                        .highest = static_cast<float>(binCount_ - 1),
                                        .perHop = framesPerHop_,
                                        .hopsPerFrame = 1.0f / framesPerHop_,
                                        .fresh = fresh,
                                        .re = PerPeak(kPeakRe),
                                        .im = PerPeak(kPeakIm),
                                        .from = PerPeak(kFrom),
                                        .to = PerPeak(kTo),
                                        .heldRe = PerPeak(kHeldRe),
                                        .heldIm = PerPeak(kHeldIm),
                                        .shift = PerPeak(CoherentMoves::kShift),
                                        .turnRe = PerPeak(CoherentMoves::kTurnRe),
                                        .turnIm = PerPeak(CoherentMoves::kTurnIm),
                                        .first = PerPeakWords(CoherentMoves::kFirst),
                                        .end = PerPeakWords(CoherentMoves::kEnd)});
}

// Every peak's region, turned and shifted, into the output bins: power added, the strongest kept.
void CoherentRemap::MovePeaks() noexcept {
  kernels_->coherentMoves(CoherentMoves{.count = peakCount_,
                                        .stride = static_cast<std::ptrdiff_t>(stride_ * sizeof(float)),
                                        .regions = regions_.data(),
                                        .bins = Bins(CoherentMoves::kRe),
                                        .landed = Landed(CoherentMoves::kP)});
}

}  // namespace veltrane::dsp
