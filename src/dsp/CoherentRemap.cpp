#include "dsp/CoherentRemap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "dsp/FastTrig.h"
#include "dsp/Fft.h"
#include "dsp/MagnitudeRemap.h"

namespace veltrane::dsp {

namespace {

// A frame with more than this times the last frame's energy, or less than its share, starts afresh: an
// onset, or a sound leaving the frame, as a click does over eight hops.
constexpr float kOnsetRise = 2.0f;

// The nearest integer to x, ties away from zero, without the C runtime.
inline int Nearest(float x) noexcept { return static_cast<int>(x < 0.0f ? x - 0.5f : x + 0.5f); }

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
  for (int c = 0; c < channels; ++c) {
    previousInput_[c].Resize(2 * bins);
    previousOutput_[c].Resize(2 * bins);
  }
  magnitudes_.Resize(bins);
  for (auto* words : {&peakBin_, &regionStart_, &shift_}) words->Resize(bins + 1);
  for (auto& lane : lanes_) lane.Resize(bins);
  power_.Resize(bins);
  strongest_.Resize(bins);
  strongestValue_.Resize(2 * bins);
  strongestValue_.Clear();  // read only where a bin received something, but always a number
  Restart();
}

void CoherentRemap::Release() noexcept {
  for (int c = 0; c < kMaxChannels; ++c) {
    previousInput_[c].Release();
    previousOutput_[c].Release();
  }
  magnitudes_.Release();
  for (auto* words : {&peakBin_, &regionStart_, &shift_}) words->Release();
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

void CoherentRemap::Remap(int channel, const float* input, float* output, const ForwardMap& map) noexcept {
  float* M = magnitudes_.data();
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

  // Each output bin: the strongest contribution's phase with the power of all of them.
  kernels_->coherentOutput(power_.data(), strongest_.data(), strongestValue_.data(), gain_, output,
                           binCount_);
  std::copy_n(output, 2 * binCount_, previousOutput);
  std::copy_n(input, 2 * binCount_, previousInput);
}

// The peaks are the bins above the one below and not below the one above (the first of a plateau); the
// troughs the bins not above the one below and below the one above. Peaks and troughs alternate, so
// each peak's region runs from the trough below it to the trough above (bin 0 and the last bin lie
// beside silence and below nothing).
void CoherentRemap::FindPeaks(const float* M) noexcept {
  std::int32_t* __restrict peaks = peakBin_.data();
  std::int32_t* __restrict troughs = shift_.data();  // free until the peaks are placed
  const int last = binCount_ - 1;
  int peakCount = 0;
  int troughCount = 0;
  int up = M[0] > 0.0f ? 1 : 0;
  for (int k = 0; k <= last; ++k) {
    const int next = k < last && M[k + 1] > M[k] ? 1 : 0;
    peaks[peakCount] = k;
    peakCount += up & (next ^ 1);
    troughs[troughCount] = k;
    troughCount += (up ^ 1) & next;
    up = next;
  }
  peakCount_ = peakCount;
  std::int32_t* start = regionStart_.data();
  if (peakCount == 0) return;
  // The trough between peaks n - 1 and n is the n-th, counting the one below the first peak if any.
  const int below = troughCount > 0 && troughs[0] < peaks[0] ? 0 : 1;
  start[0] = 0;
  for (int n = 1; n < peakCount; ++n) start[n] = troughs[n - below];
  start[peakCount] = binCount_;
}

// Where each peak goes and how it is turned: its frequency from the phase advance since the last frame,
// mapped through the curve; the output phase is the last frame's at the target bin advanced at the
// mapped frequency, or, starting afresh, the input's turned to keep its energy where it lies in the
// frame. The gathers and the
// lookups here, the arithmetic side by side in the kernels.
void CoherentRemap::PlacePeaks(const float* X, const float* previousInput, const float* previousOutput,
                               bool fresh, const ForwardMap& map) noexcept {
  const int count = peakCount_;
  const std::int32_t* __restrict peaks = peakBin_.data();
  float* __restrict re = lanes_[kRe].data();
  float* __restrict im = lanes_[kIm].data();
  float* __restrict heldRe = lanes_[kHeldRe].data();
  float* __restrict heldIm = lanes_[kHeldIm].data();
  float* __restrict slopeRe = lanes_[kSlopeRe].data();
  float* __restrict slopeIm = lanes_[kSlopeIm].data();
  float* __restrict from = lanes_[kFrom].data();
  float* __restrict to = lanes_[kTo].data();
  float* __restrict shiftBins = lanes_[kShift].data();
  std::int32_t* __restrict shifts = shift_.data();
  for (int n = 0; n < count; ++n) {
    const int k = peaks[n];
    re[n] = X[2 * k];
    im[n] = X[2 * k + 1];
    heldRe[n] = previousInput[2 * k];
    heldIm[n] = previousInput[2 * k + 1];
    const int above = k + 1 < binCount_ ? k + 1 : k;
    const int below = above - 1;
    slopeRe[n] = X[2 * above] * X[2 * below] + X[2 * above + 1] * X[2 * below + 1];
    slopeIm[n] = X[2 * above + 1] * X[2 * below] - X[2 * above] * X[2 * below + 1];
  }
  CoherentLanes lanes{.count = count,
                      .bin = peaks,
                      .re = re,
                      .im = im,
                      .heldRe = heldRe,
                      .heldIm = heldIm,
                      .slopeRe = slopeRe,
                      .slopeIm = slopeIm,
                      .from = from,
                      .to = to,
                      .shift = shiftBins,
                      .turnRe = lanes_[kTurnRe].data(),
                      .turnIm = lanes_[kTurnIm].data(),
                      .perHop = framesPerHop_,
                      .fresh = fresh};
  kernels_->coherentFrequencies(lanes);
  const float lowest = static_cast<float>(firstBin_);
  const float highest = static_cast<float>(binCount_ - 1);
  for (int n = 0; n < count; ++n) {
    const float out = map.OutputBins(from[n]);
    // Not mapped, or beyond the output bins: not moved.
    const bool moved = out >= lowest && out < highest;
    const int shift = moved ? Nearest(out - from[n]) : 0;
    const int target = peaks[n] + shift;
    const bool lands = moved && target >= firstBin_ && target < binCount_ - 1;
    shifts[n] = lands ? shift : 0;
    shiftBins[n] = static_cast<float>(shifts[n]);
    const int held = lands ? target : 0;
    heldRe[n] = previousOutput[2 * held];
    heldIm[n] = previousOutput[2 * held + 1];
    to[n] = lands ? out : -1.0f;
  }
  kernels_->coherentTurns(lanes);
}

// Every peak's region, turned and shifted, into the output bins: power added, the strongest kept. A
// region that lands above every bin written so far, as on any curve that does not compress, is written
// without reading what is there.
void CoherentRemap::MovePeaks(const float* X, const float* M) noexcept {
  float* __restrict P = power_.data();
  float* __restrict S = strongest_.data();
  float* __restrict U = strongestValue_.data();
  std::fill_n(P, binCount_, 0.0f);
  std::fill_n(S, binCount_, 0.0f);
  const std::int32_t* __restrict start = regionStart_.data();
  const std::int32_t* __restrict shifts = shift_.data();
  const float* __restrict turnRe = lanes_[kTurnRe].data();
  const float* __restrict turnIm = lanes_[kTurnIm].data();
  int written = 0;  // one past the highest output bin written
  for (int n = 0; n < peakCount_; ++n) {
    const float tr = turnRe[n];
    const float ti = turnIm[n];
    if (tr == 0.0f && ti == 0.0f) continue;
    const int shift = shifts[n];
    // The region's bins whose targets are output bins.
    const int first = std::max(start[n], firstBin_ - shift);
    const int end = std::min(start[n + 1], binCount_ - 1 - shift);
    if (first >= end) continue;
    float* __restrict p = P + shift;
    float* __restrict strongest = S + shift;
    float* __restrict u = U + 2 * shift;
    if (first + shift >= written) {
      for (int j = first; j < end; ++j) {
        const float m = M[j];
        p[j] = m * m;
        strongest[j] = m;
        u[2 * j] = X[2 * j] * tr - X[2 * j + 1] * ti;
        u[2 * j + 1] = X[2 * j] * ti + X[2 * j + 1] * tr;
      }
    } else {
      for (int j = first; j < end; ++j) {
        const float m = M[j];
        const float vr = X[2 * j] * tr - X[2 * j + 1] * ti;
        const float vi = X[2 * j] * ti + X[2 * j + 1] * tr;
        const bool stronger = m > strongest[j];
        p[j] += m * m;
        strongest[j] = stronger ? m : strongest[j];
        u[2 * j] = stronger ? vr : u[2 * j];
        u[2 * j + 1] = stronger ? vi : u[2 * j + 1];
      }
    }
    written = std::max(written, end + shift);
  }
}

}  // namespace veltrane::dsp
