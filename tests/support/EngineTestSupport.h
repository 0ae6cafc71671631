#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Signals.h"
#include "dsp/FrameKernels.h"
#include "dsp/SpectralStream.h"
#include "graph/CGraphDataMgr.h"
#include "graph/PointArrayBlock.h"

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
  dsp::SpectralStream stream{map};
};

// Every set of frame kernels this CPU runs, the plain one first.
inline std::vector<const dsp::FrameKernels*> KernelSets() {
  std::vector<const dsp::FrameKernels*> sets = {&dsp::FrameKernelsSse2()};
  if (dsp::FrameKernelsAvx2() != nullptr) sets.push_back(dsp::FrameKernelsAvx2());
  return sets;
}

// The curve an example preset gives the engine: its stored point array (hex; every example is in
// linear scale) imported into a map and copied as the stream does.
inline std::vector<CurvePoint> PresetCurve(const std::filesystem::path& path) {
  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<isDB_Scale Value=\"0\" />"), std::string::npos) << path;
  const std::string key = "DATA_LSS_PointArray Value=\"";
  const std::size_t first = text.find(key) + key.size();
  const std::string hex = text.substr(first, text.find('"', first) - first);
  std::vector<unsigned char> bytes;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
    bytes.push_back(std::stoi(hex.substr(k, 2), nullptr, 16));
  PointArrayBlock block;
  block.ReadBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  CGraphDataMgr map;
  map.SetScaleFlags(false, false);
  map.SetRange(10, 22050, 10, 22050);
  map.ImportPoints(block);
  std::vector<CurvePoint> curve(kMaxCurvePoints);
  std::uint16_t count = 0;
  std::uint64_t version = 0;
  map.CopyCurve(curve.data(), count, version);
  curve.resize(count);
  return curve;
}

inline const std::vector<CurvePoint> kIdentityCurve = {{10.0, 10.0}, {22050.0, 22050.0}};

}  // namespace veltrane::test
