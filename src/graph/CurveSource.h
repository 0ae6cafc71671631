#pragma once

#include <cstdint>

#include "graph/CurvePoint.h"

// Told of every change of a curve, once the change is complete, on the thread that made it: never the
// audio thread, which only takes what the listener has made of the curve.
class CurveListener {
 public:
  // [editing thread] The change is complete and the curve free to be copied.
  virtual void CurveChanged() noexcept = 0;

 protected:
  ~CurveListener() = default;
};

// What the audio engine reads of the map: copies of its curve, and word of each change, so the engine
// needs nothing else of it. Neither is for the audio thread.
class CurveSource {
 public:
  // [any thread but the audio thread] Copies the curve (at most kMaxCurvePoints points) into out,
  // waiting for an edit that holds it, and sets count and version; copies of different curves have
  // different versions.
  virtual void CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const = 0;
  // [main-thread] The one listener told of changes from now on; null for none. It must stay valid
  // until it is replaced.
  virtual void SetCurveListener(CurveListener* listener) noexcept = 0;

 protected:
  ~CurveSource() = default;
};
