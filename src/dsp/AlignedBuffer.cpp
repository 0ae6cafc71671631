/*
 * Forwards aligned allocation and release to single-precision FFTW, whose two calls must be
 * paired.
 */
#include "dsp/AlignedBuffer.h"

#include <fftw3.h>

namespace veltrane::dsp {

void* AllocateAligned(std::size_t bytes) noexcept { return fftwf_malloc(bytes); }

void FreeAligned(void* block) noexcept { fftwf_free(block); }

}  // namespace veltrane::dsp
