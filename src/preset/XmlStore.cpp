
/*
 * Moves a list of named, typed values between memory and one XML node, in both directions.
 * WalkParameterList hands each entry's type, name and pointer to a lambda, whose switch picks the
 * node call and the cast for the pointer. An LSS value takes two entries in the node, its byte
 * count and its bytes as hex text, so both directions build two names for it.
 */
#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "preset/ParameterStores.h"
#include "veltrane/xml_tree.h"

namespace veltrane::preset {
namespace {

// The bytes the DATA value's hex text can give, so a stored size never allocates beyond them.
std::uint32_t HeldHexBytes(const enXml& node, const VeltraneChar16* dataName) {
  const enXml* child = node.FindChild(dataName);
  // Two hex digits make a byte, so a length of 33 gives 16; a missing child or Value attribute
  // gives 0.
  const XmlAttribute* value = child != nullptr ? child->FindAttribute(VELTRANE_U16("Value")) : nullptr;
  return value != nullptr ? value->value.length / 2 : 0;
}

void ReadLss(const enXml& node, const VeltraneChar16* name, LssBlock& block) {
  std::int32_t size = 0;
  if (!node.ReadInt(LssSizeName(name).c_str(), &size)) {
    // Without a stored size the block is emptied, so that it doesn't keep bytes from before the
    // read.
    block = LssBlock{};
    return;
  }
  const auto dataName = LssDataName(name);
  // A negative size turns into a huge unsigned one (-1 becomes 4294967295), so the held byte count
  // has to bound it.
  block = AllocateLssBlock(static_cast<std::uint32_t>(size), HeldHexBytes(node, dataName.c_str()));
  // The limit is the block's own size, not the stored one, so the read fits what was allocated.
  node.ReadHex(dataName.c_str(), block.data(), static_cast<std::int32_t>(block.size()));
}

}  // namespace

void ReadXmlParameters(const enXml& node, const VeltraneChar16* const* names, const VeltraneChar16* types,
                       std::span<void* const> values) {
  // The casts below rely on each type word matching the object its pointer leads to.
  WalkParameterList(names, types, values, [&node](ParamType type, const VeltraneChar16* name, void* value) {
    switch (type) {
      case ParamType::Integer:
        node.ReadInt(name, static_cast<std::int32_t*>(value));
        break;
      case ParamType::Float:
        node.ReadFloat(name, static_cast<float*>(value));
        break;
      case ParamType::Double:
        node.ReadDouble(name, static_cast<double*>(value));
        break;
      case ParamType::String:
        node.ReadString(name, static_cast<XmlWideString*>(value));
        break;
      case ParamType::Lss:
        ReadLss(node, name, *static_cast<LssBlock*>(value));
        break;
      case ParamType::Unknown:
        break;
    }
  });
}

void WriteXmlParameters(enXml& node, const VeltraneChar16* const* names, const VeltraneChar16* types,
                        std::span<void* const> values) {
  WalkParameterList(names, types, values, [&node](ParamType type, const VeltraneChar16* name, void* value) {
    switch (type) {
      case ParamType::Integer:
        node.WriteInt(name, *static_cast<const std::int32_t*>(value));
        break;
      case ParamType::Float:
        node.WriteFloat(name, *static_cast<const float*>(value));
        break;
      case ParamType::Double:
        node.WriteDouble(name, *static_cast<const double*>(value));
        break;
      case ParamType::String:
        node.WriteString(name, *static_cast<const XmlWideString*>(value));
        break;
      case ParamType::Lss: {
        const auto& block = *static_cast<const LssBlock*>(value);
        // Size and data come from the same block, so the count ReadLss finds agrees with the hex
        // text.
        node.WriteInt(LssSizeName(name).c_str(), static_cast<std::int32_t>(block.size()));
        node.WriteHex(LssDataName(name).c_str(), block.data(), static_cast<std::int32_t>(block.size()));
        break;
      }
      case ParamType::Unknown:
        break;
    }
  });
}

}  // namespace veltrane::preset
