#include "xml_tree/NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace veltrane::xml_tree {
namespace {

NumberText Widen(const char* first, const char* last) {
  NumberText text{};
  for (; first != last; ++first) text.units[text.length++] = static_cast<VeltraneChar16>(*first);
  text.units[text.length] = 0;
  return text;
}

bool IsSpace(VeltraneChar16 unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

const VeltraneChar16* SkipSpace(const VeltraneChar16* text) {
  while (IsSpace(*text)) ++text;
  return text;
}

// The decimal exponent of the first non-zero digit of a number text, e.g. 2 for "123.4" and -3 for
// "0.00123"; it only has to tell a number beyond the double range from one below it.
long LeadingDigitExponent(const char* first, const char* last) {
  long digitsBeforePoint = 0;
  long leadingZeros = 0;
  bool inFraction = false;
  bool nonZeroSeen = false;
  const char* p = first;
  for (; p != last && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      inFraction = true;
    } else if (!nonZeroSeen && *p == '0') {
      if (inFraction) ++leadingZeros;
    } else {
      nonZeroSeen = true;
      if (!inFraction) ++digitsBeforePoint;
    }
  }
  long exponent = 0;
  if (p != last) {
    ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    for (; p != last; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1L << 20);
    if (negative) exponent = -exponent;
  }
  return (digitsBeforePoint > 0 ? digitsBeforePoint - 1 : -leadingZeros - 1) + exponent;
}

}  // namespace

NumberText FormatInt(std::int32_t value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return Widen(digits, end);
}

NumberText FormatGeneral(double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6).ptr;
  return Widen(digits, end);
}

std::int32_t ParseInt(const VeltraneChar16* text) {
  text = SkipSpace(text);
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    magnitude = std::min(limit, magnitude * 10 + (*text - u'0'));
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

double ParseDouble(const VeltraneChar16* text) {
  text = SkipSpace(text);
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  // Only ASCII units can be part of a number, so the narrow copy ends at the first other one.
  std::string narrow;
  for (; *text > 0 && *text < 0x80; ++text) narrow.push_back(static_cast<char>(*text));
  if (!narrow.empty() && (narrow[0] == '-' || narrow[0] == '+')) return 0.0;
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // As atof: infinity for a number too large, zero for one too small.
    value = LeadingDigitExponent(first, result.ptr) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}

}  // namespace veltrane::xml_tree
