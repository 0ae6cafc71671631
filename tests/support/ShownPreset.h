#pragma once

#include <string>

#include "graph/CGraphDataMgr.h"
#include "preset/PresetSettings.h"

namespace veltrane::test {

// The map as the UI shows a preset's text, laid out in the plot window as the UI lays it out: where
// to click, and what the edits should make of it.
struct Shown {
  veltrane::preset::PresetSettings settings;
  CGraphDataMgr map;

  explicit Shown(const std::string& text);
  std::string Text() const;
  POINT PixelOf(int index) const { return {map.points().At(index).xPixel, map.points().At(index).yPixel}; }
  POINT PixelAt(double x, double y) const;
};

}  // namespace veltrane::test
