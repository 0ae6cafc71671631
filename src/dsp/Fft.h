#pragma once

namespace veltrane::dsp {

// One FFTW plan, opaque outside Fft.cpp so that no user of the engine sees FFTW.
struct FftPlan;

// One pair of FFTW plans for real transforms of `length` = 2^order points. Made once per process and
// length, kept until the process ends, run with the new-array functions on AlignedBuffer's blocks.
struct FftPlans {
  int length = 0;
  FftPlan* forward = nullptr;  // length floats to length / 2 + 1 complex values
  FftPlan* inverse = nullptr;  // length / 2 + 1 complex values to length floats
};

// [main-thread] The plans for 2^order points, made on first use under a process-wide lock (FFTW's
// planner is not thread-safe) from the module's wisdom (FftWisdom.h) or FFTW's estimate. Throws
// std::bad_alloc when FFTW cannot make them.
const FftPlans& FftPlansFor(int order);

// A new pair of plans with FFTW planner flags (FFTW_NO_BUFFERING is always added); the caller destroys
// them. For FftPlansFor, and for making the wisdom.
FftPlans MakeFftPlans(int order, unsigned flags);
void DestroyFftPlans(FftPlans& plans) noexcept;

// Spectrum format: length / 2 + 1 complex values as (real, imaginary) float pairs, DC first, the
// half-sample-rate bin last; the imaginary parts of those two are zero.

// Forward transform, unscaled: `spectrum` (length + 2 floats) receives the spectrum of `samples`.
void ForwardRealFft(const FftPlans& plans, const float* samples, float* spectrum) noexcept;

// Inverse transform scaled by 1/length: `samples` receives length floats. `spectrum` is used as
// scratch and does not keep its values.
void InverseRealFft(const FftPlans& plans, float* spectrum, float* samples) noexcept;

// The same without the 1/length, for a caller that folds the scale into a later pass over the samples.
void UnscaledInverseRealFft(const FftPlans& plans, float* spectrum, float* samples) noexcept;

// magnitudes[k] = |spectrum[k]| for `count` complex values.
void Magnitudes(const float* spectrum, float* magnitudes, int count) noexcept;

// destination[k] += source[k].
void AddTo(const float* source, float* destination, int count) noexcept;

// samples[k] *= factor.
void Scale(float factor, float* samples, int count) noexcept;

}  // namespace veltrane::dsp
