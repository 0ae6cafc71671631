/*
 * Multiplies another source's output frequencies by the shift while copying them, and leaves the
 * source unchanged.
 */
#include "ShiftedCurve.h"

#include <algorithm>
#include <cmath>

namespace veltrane::lv2 {

float ShiftedCurve::Clamped(float semitones) noexcept {
  // Tested first, since std::clamp would hand a NaN straight back.
  return std::isnan(semitones) ? 0.0f : std::clamp(semitones, -kMaxShift, kMaxShift);
}

void ShiftedCurve::SetShift(float semitones) noexcept {
  const float shift = Clamped(semitones);
  if (shift_.exchange(shift) == shift) return;
  if (listener_ != nullptr) listener_->CurveChanged();
}

void ShiftedCurve::CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const {
  std::uint64_t sourceVersion = 0;
  source_.CopyCurve(out, count, sourceVersion);
  // A shift of 12 gives 2, so 440 becomes 880; -12 gives 0.5.
  const double factor = std::exp2(static_cast<double>(shift_.load()) / 12.0);
  for (std::uint16_t i = 0; i < count; ++i) out[i].yLinear *= factor;
  // The source's version is dropped, as it would not change with a new shift.
  version = ++version_;
}

void ShiftedCurve::SetCurveListener(CurveListener* listener) noexcept {
  listener_ = listener;
  source_.SetCurveListener(listener);
}

}  // namespace veltrane::lv2
