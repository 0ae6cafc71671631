#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veltrane/veltrane.h"

namespace veltrane::preset {

// A sized byte block, the value of an LSS parameter; it owns its bytes.
struct LssBlock {
  std::vector<std::uint8_t> bytes;

  std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(bytes.size()); }
  std::uint8_t* data() noexcept { return bytes.data(); }
  const std::uint8_t* data() const noexcept { return bytes.data(); }
};

// The two stored values of an LSS parameter: its size, then its bytes.
std::basic_string<VeltraneChar16> LssSizeName(const VeltraneChar16* name);
std::basic_string<VeltraneChar16> LssDataName(const VeltraneChar16* name);

// A new zero-filled block for a read. A stored size is never trusted beyond the bytes the store
// really holds, so the block holds the smaller of the two; when even that much memory cannot be had,
// the block is empty.
LssBlock AllocateLssBlock(std::uint32_t storedSize, std::uint32_t heldBytes) noexcept;

}  // namespace veltrane::preset
