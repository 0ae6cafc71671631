/*
 * Builds the two stored names of a byte-block parameter by prefixing its name, and allocates the
 * block a store reads into.
 */
#include "preset/LssBlock.h"

#include <algorithm>
#include <new>

#include "preset_format/PresetValues.h"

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
  // The function is noexcept, so bad_alloc must be caught here or it would terminate the process.
  // A stored size of 100 with 40 bytes held gives 40.
  LssBlock block;
  try {
    block.bytes.resize(std::min(storedSize, heldBytes));
  } catch (const std::bad_alloc&) {
    // Left empty.
  }
  return block;
}

}  // namespace veltrane::preset
