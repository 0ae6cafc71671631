/*
 * Instantiates the shared kernel bodies with four-float SSE2 lanes.
 */
#include "dsp/FrameKernelBodies.h"
#include "dsp/LanesSse2.h"

namespace veltrane::dsp {

// Needs no CPU check, so it serves as the fallback.
const FrameKernels& FrameKernelsSse2() noexcept { return FrameKernelBodies<LanesSse2>::kKernels; }

}  // namespace veltrane::dsp
