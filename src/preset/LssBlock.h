#pragma once

#include <cstdint>
#include <string>

#include "veltrane/veltrane.h"

namespace veltrane::preset {

// A sized byte block, the value of an LSS parameter. A read hands the caller a new block from new[],
// which the caller releases with delete[].
struct LssBlock {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
};

// The two stored values of an LSS parameter: its size, then its bytes.
std::basic_string<VeltraneChar16> LssSizeName(const VeltraneChar16* name);
std::basic_string<VeltraneChar16> LssDataName(const VeltraneChar16* name);

// A new zero-filled block for a read. A stored size is never trusted beyond the bytes the store
// really holds, so the block holds the smaller of the two; when even that much memory cannot be had,
// the block reads as empty (size 0, null data).
LssBlock AllocateLssBlock(std::uint32_t storedSize, std::uint32_t heldBytes) noexcept;

}  // namespace veltrane::preset
