#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "veltrane/veltrane.h"

namespace veltrane::preset {

// What a type word's pointer addresses: a 32-bit integer (UINT, DWORD, INT), a float, a double, an
// XmlWideString (STRING) or an LssBlock (LSS). Unknown words are taken and passed over.
enum class ParamType { Integer, Float, Double, String, Lss, Unknown };

ParamType ParseTypeWord(const VeltraneChar16* word, std::size_t length);

using ParamVisitor = std::function<void(ParamType type, const VeltraneChar16* name, void* value)>;

// Walks the space-separated words of types (at most 1023 characters are looked at) with the names
// and value pointers in step, and hands each triple to visit. A word with no pointer left ends the walk.
void WalkParameterList(const VeltraneChar16* const* names, const VeltraneChar16* types,
                       std::span<void* const> values, const ParamVisitor& visit);

// The store is chosen by the first of xmlNode, rootKey, iniFile that is non-null; with none, nothing
// happens. A value the store lacks keeps what the caller put there.
void ReadParameterList(const VeltraneChar16* iniFile, const VeltraneChar16* sectionOrSubKey,
                       VeltraneRegistryKey rootKey, enXml* xmlNode, const VeltraneChar16* const* names,
                       const VeltraneChar16* types, std::span<void* const> values);
// Returns 1, or 0 when the store cannot be opened for writing.
std::int32_t WriteParameterList(const VeltraneChar16* iniFile, const VeltraneChar16* sectionOrSubKey,
                                VeltraneRegistryKey rootKey, enXml* xmlNode,
                                const VeltraneChar16* const* names, const VeltraneChar16* types,
                                std::span<void* const> values);

}  // namespace veltrane::preset
