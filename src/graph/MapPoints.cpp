/*
 * Copies the curve out together with its version, and tells the listener of a change.
 */
#include "graph/MapPoints.h"

void MapPoints::CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::uint16_t n = list_.Count();
  const GraphPoint* records = list_.Data();
  for (std::uint16_t i = 0; i < n; ++i) out[i] = CurvePoint{records[i].xLinear, records[i].yLinear};
  count = n;
  version = version_;
}

void MapPoints::SetCurveListener(CurveListener* listener) noexcept {
  const std::lock_guard<std::mutex> lock(mutex_);
  listener_ = listener;
  toldVersion_ = version_;  // the curve as it is now is the listener's to copy
}

// The caller holds the mutex. The listener is picked under it but called after the unlock, so a
// callback that goes straight to CopyCurve does not deadlock.
void MapPoints::UnlockAndTell() noexcept {
  CurveListener* told = nullptr;
  if (toldVersion_ != version_) {
    toldVersion_ = version_;
    told = listener_;
  }
  mutex_.unlock();
  if (told != nullptr) told->CurveChanged();
}
