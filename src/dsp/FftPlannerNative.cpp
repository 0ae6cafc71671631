#include "dsp/FftPlanner.h"

// Other users of the process's FFTW may still hold plans.
void veltrane::dsp::ReleaseFftPlanner() noexcept {}
