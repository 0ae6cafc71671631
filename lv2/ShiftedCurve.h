#pragma once

#include <atomic>
#include <cstdint>

#include "graph/CurvePoint.h"
#include "graph/CurveSource.h"

namespace veltrane::lv2 {

// The map's curve with every output frequency multiplied by 2^(shift / 12), as the stream reads it.
// A new shift is a change of the curve: the listener is told of it on the thread that set it.
class ShiftedCurve final : public CurveSource {
 public:
  static constexpr float kMaxShift = 24.0f;

  explicit ShiftedCurve(CurveSource& source) noexcept : source_(source) {}

  // Semitones clamped to +-kMaxShift; not a number is 0.
  static float Clamped(float semitones) noexcept;
  // [worker; activate; run where the host has no worker] The shift, clamped, for the copies from now on.
  void SetShift(float semitones) noexcept;

  // A factor of 1 leaves every point's bits as they are. Every copy has a version of its own.
  void CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const override;
  // The listener hears of the source's changes and of new shifts.
  void SetCurveListener(CurveListener* listener) noexcept override;

 private:
  CurveSource& source_;
  CurveListener* listener_ = nullptr;
  std::atomic<float> shift_{0.0f};
  mutable std::atomic<std::uint64_t> version_{0};
};

}  // namespace veltrane::lv2
