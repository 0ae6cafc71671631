#include "dsp/FrameKernels.h"

namespace veltrane::dsp {

const FrameKernels& FrameKernelsAvx2Unchecked() noexcept;

namespace {

// AVX2 needs the CPU's instructions and an operating system that saves the wide registers; the
// compiler's check covers both.
bool CpuRunsAvx2() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace

const FrameKernels* FrameKernelsAvx2() noexcept {
  static const bool runs = CpuRunsAvx2();
  return runs ? &FrameKernelsAvx2Unchecked() : nullptr;
}

const FrameKernels& FrameKernelsForThisCpu() noexcept {
  const FrameKernels* avx2 = FrameKernelsAvx2();
  return avx2 != nullptr ? *avx2 : FrameKernelsSse2();
}

}  // namespace veltrane::dsp
