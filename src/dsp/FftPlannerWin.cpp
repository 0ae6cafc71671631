/*
 * Frees FFTW's planner state, which leaves any surviving plan undefined.
 */
#include <fftw3.h>

#include "dsp/FftPlanner.h"

void veltrane::dsp::ReleaseFftPlanner() noexcept { fftwf_cleanup(); }
