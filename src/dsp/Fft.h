#pragma once

#include <fftw3.h>

namespace veltrane::dsp {

// One pair of FFTW plans for real transforms of `length` = 2^order points. Made once per process and
// length, kept until the process ends, run with the new-array functions on fftwf_malloc'd buffers.
struct FftPlans {
  int length = 0;
  fftwf_plan forward = nullptr;  // length floats to length / 2 + 1 complex values
  fftwf_plan inverse = nullptr;  // length / 2 + 1 complex values to length floats
};

// [main-thread] The plans for 2^order points, made on first use under a process-wide lock (FFTW's
// planner is not thread-safe). Throws std::bad_alloc when FFTW cannot make them.
const FftPlans& FftPlansFor(int order);

// Spectrum format: length / 2 + 1 complex values as (real, imaginary) float pairs, DC first, the
// half-sample-rate bin last; the imaginary parts of those two are zero.

// Forward transform, unscaled: `spectrum` (length + 2 floats) receives the spectrum of `samples`.
void ForwardRealFft(const FftPlans& plans, const float* samples, float* spectrum) noexcept;

// Inverse transform scaled by 1/length: `samples` receives length floats. `spectrum` is used as
// scratch and does not keep its values.
void InverseRealFft(const FftPlans& plans, float* spectrum, float* samples) noexcept;

// magnitudes[k] = |spectrum[k]| for `count` complex values.
void Magnitudes(const float* spectrum, float* magnitudes, int count) noexcept;

// destination[k] += source[k].
void AddTo(const float* source, float* destination, int count) noexcept;

// samples[k] *= factor.
void Scale(float factor, float* samples, int count) noexcept;

}  // namespace veltrane::dsp
