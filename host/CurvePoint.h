#pragma once

namespace veltrane::host {

// One point of a frequency curve: input frequency x is moved to output frequency y.
struct CurvePoint {
  double x = 0.0;
  double y = 0.0;
};

}  // namespace veltrane::host
