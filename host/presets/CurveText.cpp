/*
 * Turns curve text into points, and numbers back into text. ParseCurve blanks out comments, walks
 * from comma to comma, and splits each trimmed item at its first colon. The first item it cannot
 * accept ends the parse with a UsageError, so a caller gets a whole curve or none. Numbers go
 * through from_chars and to_chars, which ignore the locale, so the decimal mark is a dot
 * everywhere.
 */
#include "presets/CurveText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "command_line/CommandLine.h"

namespace veltrane::host {

namespace {

// The most points a preset's curve can hold.
constexpr std::size_t kMaxPoints = 65535;
// A message quotes no more of a point than this, so a file without commas still gives one short line.
constexpr std::size_t kMaxQuoted = 40;
constexpr std::string_view kSpace = " \t\r\n\v\f";

// Blank text gives an empty view at the end of the same text, not a detached one, because
// ParseCurve counts lines up to this view's data pointer.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return text.substr(text.size());
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool ParseNumber(std::string_view text, double& value) {
  text = Trim(text);
  // from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The number must use up the whole text, so "440Hz" fails; isfinite refuses the "inf" and "nan"
  // that from_chars reads.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Comments become spaces, so every character keeps its line.
std::string WithoutComments(std::string_view text) {
  std::string clean(text);
  bool comment = false;
  for (char& c : clean) {
    if (c == '\n') {
      comment = false;
    } else if (c == '#') {
      comment = true;
    }
    if (comment) c = ' ';
  }
  return clean;
}

// Line breaks inside the item become spaces, which keeps the message on one line.
std::string Quoted(std::string_view item) {
  std::string text(item.substr(0, kMaxQuoted));
  std::replace_if(
      text.begin(), text.end(), [](char c) { return kSpace.find(c) != kSpace.npos; }, ' ');
  return "'" + text + (item.size() > kMaxQuoted ? "...'" : "'");
}

}  // namespace

std::vector<PresetPoint> ParseCurve(std::string_view text, bool db, const std::string& origin) {
  const std::string clean = WithoutComments(text);
  const bool severalLines = clean.find('\n') != std::string::npos;
  std::vector<PresetPoint> points;
  std::string_view rest = clean;
  std::size_t line = 1;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const std::string_view trimmed = Trim(item);
    const std::size_t itemLine =
        line + static_cast<std::size_t>(std::count(item.data(), trimmed.data(), '\n'));
    const auto where = [&] {
      return origin + ": " + (severalLines ? "line " + std::to_string(itemLine) + ": " : "") + "point " +
             std::to_string(points.size() + 1) + " " + Quoted(trimmed);
    };
    // An empty item has no colon, so empty text and a trailing comma are refused here.
    const std::size_t colon = trimmed.find(':');
    PresetPoint point;
    if (colon == std::string_view::npos || !ParseNumber(trimmed.substr(0, colon), point.x) ||
        !ParseNumber(trimmed.substr(colon + 1), point.y)) {
      throw UsageError(where() + " is not x:y in Hz");
    }
    if (point.x < 0.0 || point.y < 0.0) throw UsageError(where() + " has a negative frequency");
    // Zero has no finite logarithm, so it has no place on a dB axis.
    if (db && (point.x <= 0.0 || point.y <= 0.0))
      throw UsageError(where() + ": dB axes need frequencies above 0 Hz");
    // Checked before adding: point 65535 is still taken, the next one throws.
    if (points.size() == kMaxPoints) throw UsageError(origin + ": more than 65535 points");
    points.push_back(point);
    if (comma == std::string_view::npos) break;
    line += static_cast<std::size_t>(std::count(item.begin(), item.end(), '\n'));
    rest.remove_prefix(comma + 1);
  }
  if (points.size() < 2) {
    throw UsageError(origin + ": a curve needs at least two points, as in \"0:0,22050:22050\"");
  }
  return points;
}

std::string FormatNumber(double value) {
  char text[64];
  const double magnitude = std::fabs(value);
  // Fixed notation where people write it so (100000, not 1e+05); the exponent keeps the rest short.
  const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e15);
  // Without a precision, to_chars picks the fewest digits that read back exactly. It writes no
  // terminating zero, hence the length from result.ptr.
  const std::to_chars_result result =
      fixed ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
            : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string FormatHz(double hz) { return FormatNumber(hz) + " Hz"; }

}  // namespace veltrane::host
