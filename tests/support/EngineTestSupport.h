#pragma once

#include <vector>

#include "Signals.h"
#include "dsp/FrameKernels.h"
#include "dsp/SpectralStream.h"
#include "graph/CGraphDataMgr.h"

namespace veltrane::test {

// Puts a curve of linear-scale points (Hz) into the map, the way an editor would insert them.
inline void SetCurve(CGraphDataMgr& map, const std::vector<CurvePoint>& points) {
  map.SetScaleFlags(false, false);
  for (const CurvePoint& p : points) {
    GraphPoint point{p.xLinear, p.yLinear, 0.0, 0.0, 0, 0};
    map.InsertPoint(point);
  }
}

// A map and the stream that reads its curve, as an instance holds them.
struct Engine {
  CGraphDataMgr map;
  dsp::SpectralStream stream{map.curve()};
};

// Every set of frame kernels this CPU runs, the plain one first.
inline std::vector<const dsp::FrameKernels*> KernelSets() {
  std::vector<const dsp::FrameKernels*> sets = {&dsp::FrameKernelsSse2()};
  if (dsp::FrameKernelsAvx2() != nullptr) sets.push_back(dsp::FrameKernelsAvx2());
  return sets;
}

inline const std::vector<CurvePoint> kIdentityCurve = {{10.0, 10.0}, {22050.0, 22050.0}};

}  // namespace veltrane::test
