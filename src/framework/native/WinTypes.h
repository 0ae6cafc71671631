#pragma once

// Stand-ins for the few Win32 types and constants that portable code names, with the same widths as
// on Windows, so the map and its tests build natively. Nothing here talks to a window system.

#include <cstdint>

using LONG = std::int32_t;
using UINT = std::uint32_t;
using COLORREF = std::uint32_t;
using HGDIOBJ = void*;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
