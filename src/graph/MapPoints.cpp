#include "graph/MapPoints.h"

bool MapPoints::TryCopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const noexcept {
  if (!mutex_.try_lock()) return false;
  const std::lock_guard<std::mutex> lock(mutex_, std::adopt_lock);
  return CopyCurveLocked(out, count, version);
}

void MapPoints::CopyCurve(CurvePoint* out, std::uint16_t& count, std::uint64_t& version) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  version = 0;  // always copies
  CopyCurveLocked(out, count, version);
}

void MapPoints::Assign(const MapPoints& source) {
  if (&source == this) return;
  const std::scoped_lock lock(mutex_, source.mutex_);
  list_.Assign(source.list_);
  ++version_;
}

bool MapPoints::CopyCurveLocked(CurvePoint* out, std::uint16_t& count,
                                std::uint64_t& version) const noexcept {
  if (version == version_) return false;
  const std::uint16_t n = list_.Count();
  const GraphPoint* records = list_.Data();
  for (std::uint16_t i = 0; i < n; ++i) out[i] = CurvePoint{records[i].xLinear, records[i].yLinear};
  count = n;
  version = version_;
  return true;
}
