#pragma once

#include <cstdint>

#include "curve/CurvePoint.h"
#include "curve/CurveSource.h"

namespace veltrane::lv2 {

// The map's curve with every output frequency multiplied by 2^(shift / 12), as the stream reads it.
// The shift belongs to the audio thread: it is set there and read by the hops' copies.
class ShiftedCurve final : public CurveSource {
 public:
  static constexpr float kMaxShift = 24.0f;

  explicit ShiftedCurve(const CurveSource& source) noexcept : source_(source) {}

  // [audio-thread] Semitones, clamped to +-kMaxShift (not a number: 0); taken by the next copy.
  void SetShift(float semitones) noexcept;

  // A changed shift counts as a changed curve. A factor of 1 leaves every point's bits as they are.
  bool TryCopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const noexcept override;
  void CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const override;

 private:
  void Shift(CurvePoint* points, std::uint16_t count, std::uint64_t& version) const noexcept;

  const CurveSource& source_;
  float shift_ = 0.0f;
  double factor_ = 1.0;
  mutable double copiedFactor_ = 1.0;
  mutable std::uint64_t sourceVersion_ = 0;
  mutable std::uint64_t version_ = 0;
};

}  // namespace veltrane::lv2
