#pragma once

namespace veltrane::dsp {

// FFTW's plans for this module's transforms, chosen once by timing trial runs (FFTW_PATIENT) and kept
// here, so that every run plans alike and the same input always gives the same output. FFTW passes over
// wisdom made by another FFTW build or naming codelets this CPU cannot run, and estimates instead.
// Made by `bench_fft_plans --make-wisdom` on the build in question (one string per target).
extern const char* const kFftWisdom;

}  // namespace veltrane::dsp
