#pragma once

#include <cstddef>
#include <cstdint>

namespace veltrane::dsp {

// The remap plan's tables and working arrays for the vector passes (RemapPlan.h). Per output bin,
// three lane words tell where the sources of the bin, of the bin below and of the bin above lie,
// as offsets from the block's lowest source bin (bits 0 to 3), and flag (bit 31) that each is a
// single source other than the bin itself; bit 30 of the bin's own word flags that its only source
// is the bin itself. A block's offsets fit in `blockReach` bins (8 or 16); where they spread wider
// (0) the absolute source bins in `sender` are used: bin i's at [i + 1], 0 for none.
struct RemapTables {
  // The output bins [first, end) and the source bins [sourceFirst, sourceEnd) that can be anything but
  // silent, whole blocks of kKernelBlock; sourceFirst is 1 more than a multiple of kKernelBlock.
  int first = 0;
  int end = 0;
  int sourceFirst = 1;
  int sourceEnd = 1;
  const std::int32_t* ownLane = nullptr;
  const std::int32_t* belowLane = nullptr;
  const std::int32_t* aboveLane = nullptr;
  const std::int32_t* blockBase = nullptr;
  const std::int32_t* blockReach = nullptr;
  const std::int32_t* sender = nullptr;
  // Per source bin j, worked out every frame: sqrt(2 M[j]²) where j is a strict local peak, else -1;
  // the right flank M[j + 1] it gives (0 where it is no peak); the left flank M[j - 1] (-1).
  float* peakValue = nullptr;
  float* rightFlank = nullptr;
  float* leftFlank = nullptr;
};

// The remap plan's tables for the blocks of bins beside several sources (RemapPlan.h), evaluated
// slot by slot: a bin's sources fill its first `slots` slots in the scan's order. Each slot holds an
// index into the value tables: a source bin j other than the bin itself is j, the bin b itself is
// bins + b, and an empty slot is 2 * bins, where every table holds -1. The index of slot s of bin b
// is at [s * stride + b + kKernelBlock]: a block of padding lies below bin 0.
struct RemapSlots {
  int bins = 0;
  int slots = 0;
  int stride = 0;
  const std::int32_t* index = nullptr;
  // The blocks evaluated, ascending.
  const std::int32_t* blocks = nullptr;
  int blockCount = 0;
  // The source bins [sourceFirst, sourceEnd) and the bins [itselfFirst, itselfEnd) that are their own
  // source, whose values are worked out every frame.
  int sourceFirst = 1;
  int sourceEnd = 1;
  int itselfFirst = 0;
  int itselfEnd = 0;
  // What a source gives the bin it is a source of (-1: nothing), the right flank it adds to the bin
  // above and the left flank to the bin below (-1: none); 2 * bins + 1 floats each.
  float* own = nullptr;
  float* up = nullptr;
  float* down = nullptr;
};

// The curve read forwards, as the coherent kernels look it up (ForwardMap.h): the output frequency of
// the input frequency f bins lies at step f × perBin of `steps`, linear between two steps, for steps in
// [0, end); steps[none] and the one after it are not a number.
struct ForwardSteps {
  const float* steps = nullptr;
  float perBin = 0.0f;
  float end = 0.0f;
  std::int32_t none = 0;
};

// The coherent remap's peaks side by side (CoherentRemap.h), count of them from index 0, at the bins
// `bin` of the frame's spectrum X; the last frame's input and output spectra are where each carries on
// from. All three are (real, imaginary) pairs.
struct CoherentPeaks {
  int count = 0;
  const std::int32_t* bin = nullptr;
  const std::int32_t* start = nullptr;  // peak n's region starts at start[n] and ends at start[n + 1]
  const float* X = nullptr;
  const float* previousInput = nullptr;
  const float* previousOutput = nullptr;
  ForwardSteps curve;
  // The output bins a peak can land on, [lowest, highest); highest is the last bin.
  float lowest = 0.0f;
  float highest = 0.0f;
  float perHop = 0.0f;  // hopSize / fftLength
  // 1 / perHop: with hops and frames of powers of two, a product by it is the exact quotient.
  float hopsPerFrame = 0.0f;
  bool fresh = false;  // the frame starts afresh
  // Per peak, on the way: X at the peak, its input frequency and output frequency in bins (negative
  // where it is not moved), the last output at its target.
  float* re = nullptr;
  float* im = nullptr;
  float* from = nullptr;
  float* to = nullptr;
  float* heldRe = nullptr;
  float* heldIm = nullptr;
  float* shift = nullptr;   // output bin minus input bin, 0 where it is not moved
  float* turnRe = nullptr;  // the unit factor that turns it; 0 where it is not moved
  float* turnIm = nullptr;
  // The input bins [first, end) of its region whose targets lie in [lowest, highest); none where it is
  // not moved.
  std::int32_t* first = nullptr;
  std::int32_t* end = nullptr;
};

// The coherent remap's peak regions on their way to the output bins (CoherentRemap.h). Of region n, the
// input bins [first[n], end[n]) of X (its parts re and im apart) and M move by shift[n] bins, turned by
// (turnRe[n], turnIm[n]). Into P (power), S (strongest magnitude) and U (its turned value, its parts
// apart), which hold zeros where nothing has landed; the regions are taken 64 at a time, every eighth of
// them in a pass (0, 8, ..., 56, then 1, 9, ..., 57, and so on, then 64, 72, ...), and of equal
// magnitudes on a bin the first so taken is kept.
// Each group of arrays (the regions', the input bins', the landed output bins') lies in one block, its
// array k at k × stride bytes past the group's pointer, k as the group's enum names it: an x86 address
// reaches every array of a group from one register and the stride, and a 32-bit target, short of
// registers, then holds them all. first and end are 32-bit integers, the rest floats. The arrays of
// bins reach kKernelBlock bins past their last one.
struct CoherentMoves {
  enum RegionArray { kFirst = 0, kEnd = 1, kShift = 2, kTurnRe = 4, kTurnIm = 8 };
  enum BinArray { kRe = 0, kIm = 1, kM = 2 };
  enum LandedArray { kP = 0, kS = 1, kUre = 2, kUim = 4 };
  int count = 0;
  std::ptrdiff_t stride = 0;
  const void* regions = nullptr;
  const float* bins = nullptr;
  float* landed = nullptr;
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
  // samples[k] = (source[k] * scale) * window[k]; samples may be source.
  void (*window)(float* samples, const float* source, float scale, const float* window, int blocks) noexcept;
  // The remap plan's vector pass over M into G.
  void (*remap)(const RemapTables& tables, const float* M, float* G) noexcept;
  // The remap plan's blocks of several sources: G of each of them, from M.
  void (*remapSlots)(const RemapSlots& slots, const float* M, float* G) noexcept;
  // The coherent remap's view of a spectrum: magnitudes as `magnitudes` gives them, the real and
  // imaginary parts apart, and Σ M² in kKernelBlock partial sums (sum i over the bins i, i +
  // kKernelBlock, ...), each added in the bins' order onto what `energy` holds.
  void (*coherentSpectrum)(const float* spectrum, float* magnitudes, float* re, float* im, float* energy,
                           int blocks) noexcept;
  // The coherent remap's peaks and troughs (CoherentRemap.h): the bins of M from 0 to blocks ×
  // kKernelBlock that are, in order, and their counts (counts[0] peaks, counts[1] troughs); each list is
  // written up to kKernelBlock entries past its end. M[-1] and M[blocks × kKernelBlock] are read.
  void (*coherentExtrema)(const float* M, int blocks, std::int32_t* peaks, std::int32_t* troughs,
                          int* counts) noexcept;
  // The coherent remap's peaks: each one's input frequency from its phase advance, where the curve
  // sends it, where it lands and the factor that turns it; every peak, the last ones one at a time.
  void (*coherentPeaks)(const CoherentPeaks& peaks) noexcept;
  // The coherent remap's regions into the bins they land on: power added, the strongest kept.
  void (*coherentMoves)(const CoherentMoves& moves) noexcept;
  // The coherent output from what each bin received, into Y and held alike: Y = U × gain √P / S where
  // S > 0, else 0. P and S are left zero.
  void (*coherentOutput)(float* P, float* S, const float* Ure, const float* Uim, float gain, float* Y,
                         float* held, int bins) noexcept;
};

const FrameKernels& FrameKernelsSse2() noexcept;
// Null where the CPU or the operating system lacks AVX2.
const FrameKernels* FrameKernelsAvx2() noexcept;
// [main-thread] The fastest set this CPU runs; the first call detects it.
const FrameKernels& FrameKernelsForThisCpu() noexcept;

}  // namespace veltrane::dsp
