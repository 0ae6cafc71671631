#include "preset/ParameterStores.h"

// Without Windows there is no registry and no profile file: reads keep every value, writes refuse.
namespace veltrane::preset {

void ReadRegistryParameters(VeltraneRegistryKey, const VeltraneChar16*, const VeltraneChar16* const*,
                            const VeltraneChar16*, std::span<void* const>) {}

std::int32_t WriteRegistryParameters(VeltraneRegistryKey, const VeltraneChar16*, const VeltraneChar16* const*,
                                     const VeltraneChar16*, std::span<void* const>) {
  return 0;
}

void ReadIniParameters(const VeltraneChar16*, const VeltraneChar16*, const VeltraneChar16* const*,
                       const VeltraneChar16*, std::span<void* const>) {}

std::int32_t WriteIniParameters(const VeltraneChar16*, const VeltraneChar16*, const VeltraneChar16* const*,
                                const VeltraneChar16*, std::span<void* const>) {
  return 0;
}

}  // namespace veltrane::preset
