/*
 * Tabulates the curve as output bins per quarter bin of input, with NaN wherever no segment
 * reaches. Prepare must size the table first, since Build fills it without allocating.
 */
#include "dsp/ForwardMap.h"

#include <limits>
#include <new>

namespace veltrane::dsp {

void ForwardMap::Prepare(double binWidth, int binCount) {
  if (binCount < 1) throw std::bad_alloc();  // a stream has at least one bin
  binWidth_ = binWidth;
  // For 1025 bins this is 4097: steps 0 to 4096 hold samples, and 4097 is the first of the two NaN
  // entries.
  lastIndex_ = (binCount - 1) * kStepsPerBin + 1;
  last_ = static_cast<float>(lastIndex_ - 1);
  table_.Resize(static_cast<std::size_t>(lastIndex_) + 2);
  Build(nullptr, 0);
}

void ForwardMap::Release() noexcept {
  table_.Release();
  lastIndex_ = 0;
  last_ = 0.0f;
}

void ForwardMap::Build(const CurvePoint* points, std::uint16_t count) noexcept {
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  const double step = binWidth_ / kStepsPerBin;
  int segment = 0;
  for (int i = 0; i < lastIndex_; ++i) {
    float y = kNone;
    if (count >= 2) {
      const double x = i * step;
      // The frequencies rise with i, so the segment only moves on.
      while (segment + 2 < count && points[segment + 1].xLinear < x) ++segment;
      // Where x equals a point shared by two segments, the earlier one is used, as the loop passes
      // only points strictly below x.
      const CurvePoint& p0 = points[segment];
      const CurvePoint& p1 = points[segment + 1];
      if (x >= p0.xLinear && x <= p1.xLinear) {
        const double span = p1.xLinear - p0.xLinear;
        const double out =
            span > 0.0 ? p0.yLinear + (p1.yLinear - p0.yLinear) * (x - p0.xLinear) / span : p1.yLinear;
        y = static_cast<float>(out / binWidth_);
      }
    }
    table_[i] = y;
  }
  table_[lastIndex_] = kNone;
  table_[lastIndex_ + 1] = kNone;
}

}  // namespace veltrane::dsp
