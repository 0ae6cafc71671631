#include "ShiftedCurve.h"

#include <algorithm>
#include <cmath>

namespace veltrane::lv2 {

void ShiftedCurve::SetShift(float semitones) noexcept {
  const float shift = std::isnan(semitones) ? 0.0f : std::clamp(semitones, -kMaxShift, kMaxShift);
  if (shift == shift_) return;
  shift_ = shift;
  factor_ = std::exp2(static_cast<double>(shift) / 12.0);
}

bool ShiftedCurve::TryCopyCurve(CurvePoint* out, std::uint16_t& count,
                                std::uint64_t& version) const noexcept {
  // The stream asks afresh after a restart (its version no longer ours), and so does a new shift.
  const bool afresh = version != version_ || factor_ != copiedFactor_;
  std::uint64_t from = afresh ? 0 : sourceVersion_;  // no curve's version is 0
  if (!source_.TryCopyCurve(out, count, from)) return false;
  sourceVersion_ = from;
  Shift(out, count, version);
  return true;
}

void ShiftedCurve::CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const {
  source_.CopyCurve(out, count, sourceVersion_);
  Shift(out, count, version);
}

void ShiftedCurve::Shift(CurvePoint* points, std::uint16_t count, std::uint64_t& version) const noexcept {
  for (std::uint16_t i = 0; i < count; ++i) points[i].yLinear *= factor_;
  copiedFactor_ = factor_;
  version = ++version_;
}

}  // namespace veltrane::lv2
