#pragma once

#include <cstdint>

#include "curve/CurvePoint.h"

// What the audio engine reads of the map: copies of its curve, so the engine needs nothing else of it.
class CurveSource {
 public:
  // [audio-thread] Copies the curve without waiting. Returns false and copies nothing when an edit
  // holds the curve, or when it has not changed since `version`; otherwise copies the points (at most
  // kMaxCurvePoints) into out, sets count and version, and returns true.
  virtual bool TryCopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const noexcept = 0;
  // [main-thread] The same, waiting for the curve; always copies and sets the version.
  virtual void CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const = 0;

 protected:
  ~CurveSource() = default;
};
