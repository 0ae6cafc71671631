#pragma once

#include <cstdint>

#include "veltrane/veltrane.h"

namespace veltrane::xml_tree {

// Preset numbers as text, the same in every locale: '.' is always the decimal point.
struct NumberText {
  VeltraneChar16 units[32];
  std::uint32_t length;
};

// Signed decimal, no padding.
NumberText FormatInt(std::int32_t value);
// The "%g" form: 6 significant digits, no trailing zeros, exponent with sign and two digits or more.
NumberText FormatGeneral(double value);

// Leading white space, an optional sign and decimal digits; stops at the first other unit; 0 without
// digits; saturates at the 32-bit limits.
std::int32_t ParseInt(const VeltraneChar16* text);
// As atof: leading white space skipped, the longest prefix that forms a number, 0 when there is none.
double ParseDouble(const VeltraneChar16* text);

}  // namespace veltrane::xml_tree
