#pragma once

#include <cstdint>

#include "curve/CurvePoint.h"
#include "dsp/AlignedBuffer.h"
#include "dsp/FrameKernels.h"

namespace veltrane::dsp {

// The curve read forwards, from input frequency to output frequency, in bins: what the coherent remap
// asks of it for every input peak. The curve is sampled kStepsPerBin times a bin when it changes and
// interpolated linearly in between, so a frame's lookups cost the same for every curve, however many
// points it has and however it folds; a segment that spans a whole step is followed exactly.
class ForwardMap {
 public:
  static constexpr int kStepsPerBin = 4;

  // [main-thread] Sizes the table for input frequencies from 0 to binCount - 1 bins; the map then
  // reaches no frequency until Build. Throws std::bad_alloc.
  void Prepare(double binWidth, int binCount);
  void Release() noexcept;

  // [any thread; the plans' builders] Samples the curve, points sorted by input frequency. Between the
  // points' input frequencies a frequency is mapped on the first segment that reaches it; outside them,
  // or where a point is not a number, it is not mapped.
  void Build(const CurvePoint* points, std::uint16_t count) noexcept;

  // [audio-thread] The table as the coherent kernels read it.
  ForwardSteps Steps() const noexcept {
    return {.steps = table_.data(), .perBin = kStepsPerBin, .end = last_, .none = lastIndex_};
  }

 private:
  AlignedBuffer<float> table_;  // per step, and two past the end that are not a number
  double binWidth_ = 0.0;
  int lastIndex_ = 0;
  float last_ = 0.0f;
};

}  // namespace veltrane::dsp
