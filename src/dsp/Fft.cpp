#include "dsp/Fft.h"

#include <fftw3.h>

#include <array>
#include <cmath>
#include <mutex>
#include <new>

#include "dsp/AlignedBuffer.h"
#include "dsp/FftPlanner.h"
#include "dsp/FftWisdom.h"

namespace veltrane::dsp {

namespace {

// An FftPlan is an fftwf_plan under another name: the pointer is never dereferenced as an FftPlan.
FftPlan* Opaque(fftwf_plan plan) noexcept { return reinterpret_cast<FftPlan*>(plan); }
fftwf_plan Fftw(FftPlan* plan) noexcept { return reinterpret_cast<fftwf_plan>(plan); }

}  // namespace

// Buffered algorithms are ruled out: they allocate their buffer on every execution, which the audio
// thread must not do (FFTW picks one for an in-place transform, hence the out-of-place ones).
FftPlans MakeFftPlans(int order, unsigned flags) {
  const int length = 1 << order;
  AlignedBuffer<float> samples;
  AlignedBuffer<float> spectrum;
  samples.Resize(static_cast<std::size_t>(length) + 2);
  spectrum.Resize(static_cast<std::size_t>(length) + 2);
  auto* bins = reinterpret_cast<fftwf_complex*>(spectrum.data());
  FftPlans plans;
  plans.length = length;
  plans.forward = Opaque(fftwf_plan_dft_r2c_1d(length, samples.data(), bins, flags | FFTW_NO_BUFFERING));
  plans.inverse = Opaque(fftwf_plan_dft_c2r_1d(length, bins, samples.data(), flags | FFTW_NO_BUFFERING));
  if (plans.forward == nullptr || plans.inverse == nullptr) {
    DestroyFftPlans(plans);
    throw std::bad_alloc();
  }
  return plans;
}

void DestroyFftPlans(FftPlans& plans) noexcept {
  if (plans.forward != nullptr) fftwf_destroy_plan(Fftw(plans.forward));
  if (plans.inverse != nullptr) fftwf_destroy_plan(Fftw(plans.inverse));
  plans = FftPlans{};
}

namespace {

// The plans of this module, released when it is unloaded (a host may load and unload it many times).
struct PlanTable {
  ~PlanTable() {
    for (FftPlans& plans : byOrder) DestroyFftPlans(plans);
    ReleaseFftPlanner();
  }
  std::mutex lock;
  bool wisdomImported = false;
  std::array<FftPlans, 31> byOrder;
};

}  // namespace

const FftPlans& FftPlansFor(int order) {
  static PlanTable table;
  if (order < 0 || order >= static_cast<int>(table.byOrder.size())) throw std::bad_alloc();
  std::lock_guard<std::mutex> hold(table.lock);
  // Plans come from the module's wisdom, or else from FFTW's estimate, never from timing trial runs:
  // a measured choice differs from one process to the next and with it the rounding, so the same
  // input would not give the same output twice.
  if (!table.wisdomImported) {
    fftwf_import_wisdom_from_string(kFftWisdom);
    table.wisdomImported = true;
  }
  FftPlans& plans = table.byOrder[static_cast<std::size_t>(order)];
  if (plans.forward == nullptr) plans = MakeFftPlans(order, FFTW_ESTIMATE);
  return plans;
}

void ForwardRealFft(const FftPlans& plans, const float* samples, float* spectrum) noexcept {
  // FFTW preserves the input of a real-to-complex transform; its signature is not const.
  fftwf_execute_dft_r2c(Fftw(plans.forward), const_cast<float*>(samples),
                        reinterpret_cast<fftwf_complex*>(spectrum));
}

void InverseRealFft(const FftPlans& plans, float* spectrum, float* samples) noexcept {
  UnscaledInverseRealFft(plans, spectrum, samples);
  Scale(1.0f / static_cast<float>(plans.length), samples, plans.length);
}

void UnscaledInverseRealFft(const FftPlans& plans, float* spectrum, float* samples) noexcept {
  fftwf_execute_dft_c2r(Fftw(plans.inverse), reinterpret_cast<fftwf_complex*>(spectrum), samples);
}

void Magnitudes(const float* spectrum, float* magnitudes, int count) noexcept {
  for (int k = 0; k < count; ++k) {
    const float re = spectrum[2 * k];
    const float im = spectrum[2 * k + 1];
    magnitudes[k] = std::sqrt(re * re + im * im);
  }
}

void AddTo(const float* source, float* destination, int count) noexcept {
  for (int k = 0; k < count; ++k) destination[k] += source[k];
}

void Scale(float factor, float* samples, int count) noexcept {
  for (int k = 0; k < count; ++k) samples[k] *= factor;
}

}  // namespace veltrane::dsp
