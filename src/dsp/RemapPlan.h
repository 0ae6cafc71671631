#pragma once

#include <cstdint>

#include "dsp/AlignedBuffer.h"
#include "graph/CGraphDataMgr.h"

namespace veltrane::dsp {

// Which source bins feed which output bin, in the order the direct scan visits them. That order
// depends only on the curve, the bin width and the accumulated bin frequencies, never on the spectrum,
// so it is worked out once per curve change and each frame only walks it. The result is bit for bit
// that of RemapMagnitudesDirect. A folded curve whose plan would not fit falls back to the direct scan.
class RemapPlan {
 public:
  // [main-thread] Sizes every table for binCount bins and curves of up to CGraphDataMgr::kMaxPoints
  // points; the plan then covers no curve until Build. Throws std::bad_alloc.
  void Prepare(double binWidth, int binCount);
  void Release() noexcept;

  // [audio-thread] Plans for the curve; allocates nothing. The points must stay valid and unchanged
  // until the next Build, since the direct fallback reads them.
  void Build(const CurvePoint* points, std::uint16_t count) noexcept;

  // [audio-thread] G (binCount floats) from the magnitudes M, which are not negative.
  void Apply(const float* M, float* G) noexcept;

  bool UsesDirectScan() const noexcept { return direct_; }

 private:
  // Output bin i takes source bin j.
  struct Entry {
    std::int32_t i;
    std::int32_t j;
  };

  double binWidth_ = 0.0;
  int binCount_ = 0;
  int firstBin_ = 0;  // first output bin at or above the minimum remap frequency
  int endBin_ = 0;    // one past the last output bin
  const CurvePoint* points_ = nullptr;
  std::uint16_t count_ = 0;
  bool direct_ = false;
  std::size_t entryCount_ = 0;
  AlignedBuffer<double> frequencies_;       // per output bin
  AlignedBuffer<std::int32_t> segments_;    // per segment: first and end output bin it covers
  AlignedBuffer<std::int32_t> firstEntry_;  // per output bin from firstBin_, plus the end
  AlignedBuffer<std::int32_t> sources_;     // per covered (segment, bin) pair: the source bin, or -1
  AlignedBuffer<Entry> entries_;            // grouped by output bin, in scan order
  AlignedBuffer<std::int32_t> peakKeys_;    // per entry: where peaks_ tells whether it writes
  // This frame's working arrays: per source bin 1 at a strict local maximum, then a 1 for the entries
  // whose bin is its own source; the indices of the entries that write anything; per output bin the
  // first left flank it receives and all ones when it receives one (all zero between frames); any
  // further left flanks, as (output bin, source bin) in scan order.
  AlignedBuffer<std::int32_t> peaks_;
  AlignedBuffer<std::int32_t> active_;
  AlignedBuffer<float> leftFlank_;
  AlignedBuffer<std::uint32_t> hasLeftFlank_;
  AlignedBuffer<Entry> furtherLeftFlanks_;
};

}  // namespace veltrane::dsp
