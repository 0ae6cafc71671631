#pragma once

namespace veltrane::host {

// One point of a preset's curve as the host handles it: input frequency x is moved to output
// frequency y, in Hz or in the preset's axis units.
struct PresetPoint {
  double x = 0.0;
  double y = 0.0;
};

}  // namespace veltrane::host
