// Compiled with AVX2 enabled (see CMakeLists.txt); reached only through FrameKernelsForThisCpu's check.
#include "dsp/FrameKernelBodies.h"
#include "dsp/LanesAvx2.h"

namespace veltrane::dsp {

const FrameKernels& FrameKernelsAvx2Unchecked() noexcept { return FrameKernelBodies<LanesAvx2>::kKernels; }

}  // namespace veltrane::dsp
