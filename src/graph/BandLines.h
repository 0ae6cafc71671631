#pragma once

// The band that points are kept in: below the upper line and above the lower one, each a slope and
// its value at x = 0, in axis units. Drawn only when shown.
struct BandLines {
  double upperSlope = 0.0;
  double upperOffset = 0.0;
  double lowerSlope = 0.0;
  double lowerOffset = 0.0;
  bool show = true;

  double Upper(double x) const noexcept { return upperSlope * x + upperOffset; }
  double Lower(double x) const noexcept { return lowerSlope * x + lowerOffset; }
};
