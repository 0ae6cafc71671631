#pragma once

#include <cstddef>
#include <cstdint>

#include "veltrane/veltrane.h"

// The ten values of a preset, declared once for the module's parameter list, its settings and the
// hosts' preset files. X(name, word, type, default) for each of the nine settings values in the list's
// order: the name is both the stored name and the field's, the word is the list's type word. The
// tenth, PointArray, follows them: the curve as an LSS value (below).
#define VELTRANE_PRESET_SETTINGS(X)                                \
  X(isDB_Scale, UINT, std::uint32_t, VELTRANE_DEFAULT_IS_DB_SCALE) \
  X(Left, DOUBLE, double, VELTRANE_DEFAULT_LEFT)                   \
  X(Right, DOUBLE, double, VELTRANE_DEFAULT_RIGHT)                 \
  X(Top, DOUBLE, double, VELTRANE_DEFAULT_TOP)                     \
  X(Bottom, DOUBLE, double, VELTRANE_DEFAULT_BOTTOM)               \
  X(LogXStep, DOUBLE, double, VELTRANE_DEFAULT_LOG_X_STEP)         \
  X(LogYStep, DOUBLE, double, VELTRANE_DEFAULT_LOG_Y_STEP)         \
  X(LinXStep, DOUBLE, double, VELTRANE_DEFAULT_LIN_X_STEP)         \
  X(LinYStep, DOUBLE, double, VELTRANE_DEFAULT_LIN_Y_STEP)

// The tenth value: an LSS value, stored as its byte count under the size name and its bytes under the
// data name; the bytes are little-endian {double x, double y} pairs in axis units.
#define VELTRANE_POINT_ARRAY_NAME "PointArray"
#define VELTRANE_LSS_SIZE_PREFIX "SIZE_LSS_"
#define VELTRANE_LSS_DATA_PREFIX "DATA_LSS_"

// A narrow literal of the table (a macro above) as a UTF-16 literal.
#define VELTRANE_PRESET_U16(text) VELTRANE_PRESET_U16_EXPANDED(text)
#define VELTRANE_PRESET_U16_EXPANDED(text) VELTRANE_U16(text)

namespace veltrane::preset_format {

inline constexpr std::size_t kPresetValueCount = 10;
inline constexpr std::uint32_t kPointArrayPairBytes = 16;

}  // namespace veltrane::preset_format
