#pragma once

namespace veltrane::dsp {

// [main-thread] FFTW's planner state (its tables and the wisdom), once this module's last plan is
// destroyed. The win32 module holds a copy of FFTW of its own and releases it, so that every unload
// returns it; natively FFTW is a shared library of the process and keeps it.
void ReleaseFftPlanner() noexcept;

}  // namespace veltrane::dsp
