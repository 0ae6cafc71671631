#pragma once

#include <cstdint>

namespace veltrane::dsp {

// The remap plan's per-bin tables and working arrays for the vector passes (RemapPlan.h).
struct RemapTables {
  int bins = 0;  // a multiple of kKernelBlock
  // Per bin, where its source's lower neighbour lies in M. Per block of kKernelBlock bins, the same as
  // offsets from the block's lowest source bin, which lie within `blockReach` floats (8 or 16; 0 when
  // they spread wider or the reach would end past M).
  const std::int32_t* fetch = nullptr;
  const std::int32_t* blockBase = nullptr;
  const std::int32_t* blockLanes = nullptr;
  const std::int32_t* blockReach = nullptr;
  const std::uint32_t* sendsFlanks = nullptr;
  const std::uint32_t* takesItself = nullptr;
  float* own = nullptr;
  std::uint32_t* hasOwn = nullptr;
  float* rightFlank = nullptr;  // bin i's at [i]; [-1] and [bins] readable and zero
  float* leftFlank = nullptr;
  std::uint32_t* givesLeftFlank = nullptr;
};

// Bins a kernel handles at a time.
inline constexpr int kKernelBlock = 8;

// The per-bin passes of a frame, the same bits on every instruction set; each handles `blocks` times
// kKernelBlock bins and leaves the rest to the caller.
struct FrameKernels {
  // magnitudes[k] = sqrt(re² + im²) of the interleaved spectrum.
  void (*magnitudes)(const float* spectrum, float* magnitudes, int blocks) noexcept;
  // output = the input's unit phase factor (0 where its magnitude is 0) times G, interleaved.
  void (*rephase)(const float* input, const float* M, const float* G, float* output, int blocks) noexcept;
  // The remap plan's two vector passes over M into G.
  void (*remap)(const RemapTables& tables, const float* M, float* G) noexcept;
};

const FrameKernels& FrameKernelsSse2() noexcept;
// Null where the CPU or the operating system lacks AVX2.
const FrameKernels* FrameKernelsAvx2() noexcept;
// [main-thread] The fastest set this CPU runs; the first call detects it.
const FrameKernels& FrameKernelsForThisCpu() noexcept;

}  // namespace veltrane::dsp
