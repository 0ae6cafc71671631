#pragma once

#include <cstdint>

#include "dsp/AlignedBuffer.h"
#include "dsp/FrameKernels.h"
#include "graph/CurvePoint.h"

namespace veltrane::dsp {

// Which source bins feed which output bin, in the order the direct scan visits them. That order
// depends only on the curve, the bin width and the accumulated bin frequencies, never on the spectrum,
// so it is worked out once per curve change and each frame only evaluates it. The result is bit for
// bit that of RemapMagnitudesDirect, which keeps at most kMaxSegmentsPerBin segments per bin: the cost
// of a frame is bounded for every curve, however often it folds.
//
// An output bin's final magnitude depends only on the sources of its own bin and of its two
// neighbours: the neighbour below may give it a right flank, its own sources overwrite that, and the
// neighbour above may add a left flank. Where each of the three has at most one source, which is
// nearly everywhere on a curve that does not fold, the bins are evaluated side by side in a vector
// pass from per-source tables (is it a peak, what it gives), over the bins the curve can reach. The
// blocks of bins next to a bin with several sources are then evaluated side by side slot by slot,
// and the few bins after the last whole vector one by one.
class RemapPlan {
 public:
  // [main-thread] Sizes every table for binCount bins and curves of up to kMaxCurvePoints
  // points, evaluated with the given kernels; the plan then covers no curve until Build. Throws
  // std::bad_alloc.
  void Prepare(double binWidth, int binCount, const FrameKernels& kernels = FrameKernelsForThisCpu());
  void Release() noexcept;

  // Plans for the curve: in a stream off the audio thread (PlanHandOver.h). Allocates nothing, and
  // reads the points only here.
  void Build(const CurvePoint* points, std::uint16_t count) noexcept;

  // [audio-thread] G (binCount floats) from the magnitudes M, which are not negative.
  void Apply(const float* M, float* G) noexcept;

  // Whether more than kMaxSegmentsPerBin segments hold some output bin's frequency, so that the
  // earlier ones give it nothing.
  bool LeavesSegmentsOut() const noexcept { return segmentsLeftOut_; }

 private:
  // Build's steps, in order.
  void CoverSegments(const CurvePoint* points, int segmentCount) noexcept;
  void LastSegmentsPerBin(int segmentCount) noexcept;
  void SourcesPerBin(const CurvePoint* points) noexcept;
  void PatchBins() noexcept;
  void SendersPerBin() noexcept;
  void VectorPassBounds() noexcept;
  void LaneWordsPerBlock() noexcept;
  void SlotIndices() noexcept;
  int FirstBinPast(double f, bool above) const noexcept;
  int OpenBin(int b) noexcept;
  int SourceCount(int b) const noexcept;
  int SingleSource(int b) const noexcept;

  float BinByBin(const float* M, int i) const noexcept;

  const FrameKernels* kernels_ = nullptr;
  RemapTables tables_;
  double binWidth_ = 0.0;
  int binCount_ = 0;
  int vectorBins_ = 0;  // bins evaluated in the vector passes, a whole number of vectors
  int firstBin_ = 0;    // first output bin at or above the minimum remap frequency
  int endBin_ = 0;      // one past the last output bin
  bool segmentsLeftOut_ = false;
  int patchCount_ = 0;
  AlignedBuffer<double> frequencies_;       // per output bin
  AlignedBuffer<std::int32_t> segments_;    // per segment: first and end output bin it covers
  AlignedBuffer<std::int32_t> heldCount_;   // per bin: how many segments it keeps
  AlignedBuffer<std::int32_t> held_;        // per bin, kMaxSegmentsPerBin: those segments, the last first
  AlignedBuffer<std::int32_t> nextOpen_;    // per bin, plus the end: towards the next bin not yet full
  AlignedBuffer<std::int32_t> firstEntry_;  // per bin, plus the end: where its sources start
  AlignedBuffer<std::int32_t> entries_;     // source bins grouped by output bin, in scan order
  // The vector pass's tables (RemapTables) and the bins it leaves to BinByBin, ascending.
  int sourceEnd_ = 0;
  AlignedBuffer<std::int32_t> ownLane_;
  AlignedBuffer<std::int32_t> belowLane_;
  AlignedBuffer<std::int32_t> aboveLane_;
  AlignedBuffer<std::int32_t> blockBase_;
  AlignedBuffer<std::int32_t> blockReach_;
  AlignedBuffer<std::int32_t> sender_;
  AlignedBuffer<std::int32_t> patch_;
  AlignedBuffer<float> peakValue_;
  AlignedBuffer<float> rightFlank_;
  AlignedBuffer<float> leftFlank_;
  // The slot pass's tables (RemapSlots) and the blocks it evaluates.
  RemapSlots slots_;
  AlignedBuffer<std::int32_t> slotIndex_;
  AlignedBuffer<std::int32_t> slotBlocks_;
  AlignedBuffer<float> slotOwn_;
  AlignedBuffer<float> slotUp_;
  AlignedBuffer<float> slotDown_;
};

}  // namespace veltrane::dsp
