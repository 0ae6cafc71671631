#include "dsp/CoherentRemap.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/FastTrig.h"
#include "dsp/Fft.h"
#include "dsp/MagnitudeRemap.h"

namespace veltrane::dsp {

namespace {

// A frame with more than this times the last frame's energy is an onset.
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

void CoherentRemap::Prepare(double binWidth, int binCount, std::uint32_t fftLength, std::uint32_t hopSize,
                            int channels, float gain, const FrameKernels& kernels) {
  if (binCount < 1 || channels < 1 || channels > kMaxChannels) throw std::bad_alloc();
  kernels_ = &kernels;
  binCount_ = binCount;
  fftLength_ = fftLength;
  channels_ = channels;
  gain_ = gain;
  framesPerHop_ = static_cast<float>(hopSize) / static_cast<float>(fftLength);
  firstBin_ = binCount;
  for (int i = 0; i < binCount; ++i) {
    if (i * binWidth >= kMinRemapFrequency) {
      firstBin_ = i;
      break;
    }
  }
  map_.Prepare(binWidth, binCount);
  const auto bins = static_cast<std::size_t>(binCount);
  for (int c = 0; c < channels; ++c) {
    previousInput_[c].Resize(2 * bins);
    previousOutput_[c].Resize(2 * bins);
  }
  magnitudes_.Resize(bins);
  peaks_.Resize(bins);
  regionStart_.Resize(bins + 1);
  power_.Resize(bins);
  strongest_.Resize(bins);
  strongestValue_.Resize(2 * bins);
  Restart();
}

void CoherentRemap::Release() noexcept {
  map_.Release();
  for (int c = 0; c < kMaxChannels; ++c) {
    previousInput_[c].Release();
    previousOutput_[c].Release();
  }
  magnitudes_.Release();
  peaks_.Release();
  regionStart_.Release();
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

void CoherentRemap::Remap(int channel, const float* input, float* output) noexcept {
  float* M = magnitudes_.data();
  const int blocks = binCount_ / kKernelBlock;
  const int tail = blocks * kKernelBlock;
  kernels_->magnitudes(input, M, blocks);
  Magnitudes(input + 2 * tail, M + tail, binCount_ - tail);

  const float energy = Energy(M, binCount_);
  const bool fresh = !(energy <= kOnsetRise * previousEnergy_[channel]);  // a quiet last frame included
  previousEnergy_[channel] = energy;

  float* previousInput = previousInput_[channel].data();
  float* previousOutput = previousOutput_[channel].data();
  FindPeaks(M);
  PlacePeaks(input, M, previousInput, previousOutput, fresh);
  MovePeaks(input, M);

  // Each output bin: the strongest contribution's phase with the power of all of them.
  const float* P = power_.data();
  const float* S = strongest_.data();
  const float* U = strongestValue_.data();
  for (int b = 0; b < binCount_; ++b) {
    const float scale = S[b] > 0.0f ? gain_ * std::sqrt(P[b]) / S[b] : 0.0f;
    output[2 * b] = U[2 * b] * scale;
    output[2 * b + 1] = U[2 * b + 1] * scale;
  }
  std::copy_n(output, 2 * binCount_, previousOutput);
  std::copy_n(input, 2 * binCount_, previousInput);
}

// The peaks are the bins above the one below and not below the one above (the first of a plateau);
// each one's region runs down to the lowest bin on either side, shared troughs going to the peak above.
void CoherentRemap::FindPeaks(const float* M) noexcept {
  Peak* peaks = peaks_.data();
  int count = 0;
  const int last = binCount_ - 1;
  for (int k = 0; k <= last; ++k) {
    const bool rises = k == 0 ? M[0] > 0.0f : M[k] > M[k - 1];
    const bool falls = k == last || M[k] >= M[k + 1];
    peaks[count].bin = k;
    count += rises && falls ? 1 : 0;
  }
  peakCount_ = count;
  std::int32_t* start = regionStart_.data();
  if (count == 0) return;
  start[0] = 0;
  for (int n = 1; n < count; ++n) {
    int trough = peaks[n - 1].bin + 1;
    for (int k = trough + 1; k < peaks[n].bin; ++k) trough = M[k] < M[trough] ? k : trough;
    start[n] = trough;
  }
  start[count] = binCount_;
}

// Where each peak goes and how it is turned: its frequency from the phase advance since the last frame
// (within half a turn of the bin's own advance), mapped through the curve; the output phase is the last
// frame's at the target bin advanced at the mapped frequency, or, starting afresh, the input's phase
// at the frame's centre.
void CoherentRemap::PlacePeaks(const float* X, const float* M, const float* previousInput,
                               const float* previousOutput, bool fresh) noexcept {
  Peak* peaks = peaks_.data();
  const float lowest = static_cast<float>(firstBin_);
  const float highest = static_cast<float>(binCount_ - 1);
  const float perHop = framesPerHop_;
  const auto length = static_cast<std::int64_t>(fftLength_);
  for (int n = 0; n < peakCount_; ++n) {
    Peak& peak = peaks[n];
    const int k = peak.bin;
    const float re = X[2 * k];
    const float im = X[2 * k + 1];
    const float pre = previousInput[2 * k];
    const float pim = previousInput[2 * k + 1];
    const float advance = PhaseTurns(im * pre - re * pim, re * pre + im * pim);
    const float expected = static_cast<float>(k) * perHop;
    float deviation = advance - expected;
    deviation -= static_cast<float>(Nearest(deviation));
    const float from = static_cast<float>(k) + deviation / perHop;
    const float to = map_.OutputBins(from);
    peak.shift = 0;
    peak.turnRe = 0.0f;
    peak.turnIm = 0.0f;
    if (!(to >= lowest && to < highest)) continue;  // not mapped, or beyond the output bins
    const int shift = Nearest(to - from);
    const int target = k + shift;
    if (target < firstBin_ || target >= binCount_ - 1) continue;
    peak.shift = shift;
    const float ore = previousOutput[2 * target];
    const float oim = previousOutput[2 * target + 1];
    const float held = ore * ore + oim * oim;
    float c = 0.0f;
    float s = 0.0f;
    if (fresh || !(held > 0.0f)) {
      // The input's phase at the frame's centre, (N - 1) / 2: a turn of -shift (N - 1) / 2N.
      const std::int64_t twice = 2 * length;
      const std::int64_t numerator =
          ((-static_cast<std::int64_t>(shift) * (length - 1)) % twice + twice) % twice;
      UnitPhasor(static_cast<float>(numerator) / static_cast<float>(twice), c, s);
      peak.turnRe = c;
      peak.turnIm = s;
      continue;
    }
    UnitPhasor(to * perHop, c, s);
    // previous output × advance × conj(input), over both magnitudes.
    const float ar = ore * c - oim * s;
    const float ai = ore * s + oim * c;
    const float scale = 1.0f / (std::sqrt(held) * M[k]);
    peak.turnRe = (ar * re + ai * im) * scale;
    peak.turnIm = (ai * re - ar * im) * scale;
  }
}

// Every peak's region, turned and shifted, into the output bins: power added, the strongest kept.
void CoherentRemap::MovePeaks(const float* X, const float* M) noexcept {
  float* P = power_.data();
  float* S = strongest_.data();
  float* U = strongestValue_.data();
  std::fill_n(P, binCount_, 0.0f);
  std::fill_n(S, binCount_, 0.0f);
  std::fill_n(U, 2 * binCount_, 0.0f);
  const Peak* peaks = peaks_.data();
  const std::int32_t* start = regionStart_.data();
  for (int n = 0; n < peakCount_; ++n) {
    const Peak& peak = peaks[n];
    if (peak.turnRe == 0.0f && peak.turnIm == 0.0f) continue;
    const int shift = peak.shift;
    // The region's bins whose targets are output bins.
    const int first = std::max(start[n], firstBin_ - shift);
    const int end = std::min(start[n + 1], binCount_ - 1 - shift);
    const float tr = peak.turnRe;
    const float ti = peak.turnIm;
    for (int j = first; j < end; ++j) {
      const int b = j + shift;
      const float m = M[j];
      P[b] += m * m;
      if (m > S[b]) {
        S[b] = m;
        U[2 * b] = X[2 * j] * tr - X[2 * j + 1] * ti;
        U[2 * b + 1] = X[2 * j] * ti + X[2 * j + 1] * tr;
      }
    }
  }
}

}  // namespace veltrane::dsp
