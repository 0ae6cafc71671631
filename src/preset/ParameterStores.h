#pragma once

#include <cstdint>
#include <span>

#include "veltrane/veltrane.h"

namespace veltrane::preset {

// The three stores behind ReadParameterList and WriteParameterList, each walking the list itself.
// The registry and INI stores exist on Windows only; elsewhere a read keeps every value and a write
// returns 0.
void ReadXmlParameters(const enXml& node, const VeltraneChar16* const* names, const VeltraneChar16* types,
                       std::span<void* const> values);
void WriteXmlParameters(enXml& node, const VeltraneChar16* const* names, const VeltraneChar16* types,
                        std::span<void* const> values);

void ReadRegistryParameters(VeltraneRegistryKey rootKey, const VeltraneChar16* subKey,
                            const VeltraneChar16* const* names, const VeltraneChar16* types,
                            std::span<void* const> values);
std::int32_t WriteRegistryParameters(VeltraneRegistryKey rootKey, const VeltraneChar16* subKey,
                                     const VeltraneChar16* const* names, const VeltraneChar16* types,
                                     std::span<void* const> values);

void ReadIniParameters(const VeltraneChar16* iniFile, const VeltraneChar16* section,
                       const VeltraneChar16* const* names, const VeltraneChar16* types,
                       std::span<void* const> values);
std::int32_t WriteIniParameters(const VeltraneChar16* iniFile, const VeltraneChar16* section,
                                const VeltraneChar16* const* names, const VeltraneChar16* types,
                                std::span<void* const> values);

}  // namespace veltrane::preset
