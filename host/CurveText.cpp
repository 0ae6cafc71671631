/*
 * Turns the text of --curve into preset points, and a frequency into words for people. ParseCurve
 * cuts the text at commas and each item at its first colon, and ParseNumber reads the two halves.
 * The first point at fault ends the parse with a UsageError, so no partial curve is returned.
 */
#include "CurveText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "CommandLine.h"

namespace veltrane::host {

namespace {

// The most points a preset's curve can hold.
constexpr std::size_t kMaxPoints = 65535;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Blanks around the number are allowed, but from_chars must consume all the rest, so "12k" fails.
// It takes no leading plus, which is why one is dropped first, and it does accept "inf" and "nan",
// which the isfinite test refuses.
bool ParseNumber(std::string_view text, double& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

std::vector<PresetPoint> ParseCurve(const std::string& text, bool db) {
  std::vector<PresetPoint> points;
  std::string_view rest = text;
  // An empty text or a trailing comma still yields an item: "0:0," is refused at point 2, whose
  // text is empty.
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const std::string where =
        "--curve: point " + std::to_string(points.size() + 1) + " '" + std::string(Trim(item)) + "'";
    const std::size_t colon = item.find(':');
    PresetPoint point;
    if (colon == std::string_view::npos || !ParseNumber(item.substr(0, colon), point.x) ||
        !ParseNumber(item.substr(colon + 1), point.y)) {
      throw UsageError(where + " is not x:y in Hz");
    }
    if (point.x < 0.0 || point.y < 0.0) throw UsageError(where + " has a negative frequency");
    if (db && (point.x <= 0.0 || point.y <= 0.0))
      throw UsageError(where + ": dB axes need frequencies above 0 Hz");
    if (points.size() == kMaxPoints) throw UsageError("--curve: more than 65535 points");
    points.push_back(point);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (points.size() < 2) throw UsageError("--curve needs at least two points, as in \"0:0,22050:22050\"");
  return points;
}

std::string FormatHz(double hz) {
  char text[64];
  std::snprintf(text, sizeof text, hz >= 100.0 ? "%.1f Hz" : "%.3f Hz", hz);
  std::string result = text;
  // 440.0 Hz reads better as 440 Hz.
  const std::size_t point = result.find('.');
  // Starts at the last digit: "440.0 Hz" steps back over the zero to the point, then over the
  // point, leaving "440".
  std::size_t last = result.find(' ') - 1;
  while (last > point && result[last] == '0') --last;
  if (last == point) --last;
  return result.substr(0, last + 1) + " Hz";
}

}  // namespace veltrane::host
