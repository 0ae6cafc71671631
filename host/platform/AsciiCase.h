#pragma once

#include <string>

namespace veltrane::host {

// Letter case of the ASCII letters only: names and extensions compare alike in every locale.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLowercase(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

}  // namespace veltrane::host
