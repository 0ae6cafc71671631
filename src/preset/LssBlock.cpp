#include "preset/LssBlock.h"

#include <algorithm>
#include <new>

namespace veltrane::preset {
namespace {

std::basic_string<VeltraneChar16> Prefixed(const VeltraneChar16* prefix, const VeltraneChar16* name) {
  return std::basic_string<VeltraneChar16>(prefix) + name;
}

}  // namespace

std::basic_string<VeltraneChar16> LssSizeName(const VeltraneChar16* name) {
  return Prefixed(VELTRANE_U16("SIZE_LSS_"), name);
}

std::basic_string<VeltraneChar16> LssDataName(const VeltraneChar16* name) {
  return Prefixed(VELTRANE_U16("DATA_LSS_"), name);
}

LssBlock AllocateLssBlock(std::uint32_t storedSize, std::uint32_t heldBytes) noexcept {
  LssBlock block;
  block.size = std::min(storedSize, heldBytes);
  block.data = new (std::nothrow) std::uint8_t[block.size]();
  if (block.data == nullptr) block.size = 0;
  return block;
}

}  // namespace veltrane::preset
