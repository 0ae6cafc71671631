#include "preset/LssBlock.h"

#include "preset_format/PresetValues.h"

#include <algorithm>
#include <new>

namespace veltrane::preset {
namespace {

std::basic_string<VeltraneChar16> Prefixed(const VeltraneChar16* prefix, const VeltraneChar16* name) {
  return std::basic_string<VeltraneChar16>(prefix) + name;
}

}  // namespace

std::basic_string<VeltraneChar16> LssSizeName(const VeltraneChar16* name) {
  return Prefixed(VELTRANE_PRESET_U16(VELTRANE_LSS_SIZE_PREFIX), name);
}

std::basic_string<VeltraneChar16> LssDataName(const VeltraneChar16* name) {
  return Prefixed(VELTRANE_PRESET_U16(VELTRANE_LSS_DATA_PREFIX), name);
}

LssBlock AllocateLssBlock(std::uint32_t storedSize, std::uint32_t heldBytes) noexcept {
  LssBlock block;
  block.size = std::min(storedSize, heldBytes);
  block.data = new (std::nothrow) std::uint8_t[block.size]();
  if (block.data == nullptr) block.size = 0;
  return block;
}

}  // namespace veltrane::preset
