/*
 * Converts preset values to and from the XML tree that the module loads and saves. The settings
 * list expands to one WriteValue or ReadValue call per setting, with the overload picked by the
 * field's type, so both directions follow the same list. The curve travels apart from it, as a
 * byte count and a hex block.
 */
#include "presets/PresetTree.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/Utf16.h"

namespace veltrane::host {

namespace {

constexpr std::size_t kPointBytes = preset_format::kPointArrayPairBytes;

// The points are copied with memcpy in the machine's own byte order, so another order would store
// swapped doubles.
static_assert(std::endian::native == std::endian::little, "PointArray bytes are little-endian");

// Integers as the module writes them; numbers in full precision (the module's own text keeps 6
// digits, which would move a range end or a point).
void WriteValue(enXml& root, const char* name, std::uint32_t value) {
  // The cast keeps the bit pattern: 0xFFFFFFFF is stored as -1, and ReadValue casts it back.
  root.WriteInt(ToUtf16(name).c_str(), static_cast<std::int32_t>(value));
}

void WriteValue(enXml& root, const char* name, double value) {
  char text[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same double, such
  // as 22050 or 0.1. That text fits easily in 64 characters, so ec is not checked.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  const Utf16String name16 = ToUtf16(name);
  // Reusing an existing child keeps one element per name.
  enXml* child = root.FindChild(name16.c_str());
  if (child == nullptr) child = root.AddChild(name16.c_str());
  child->SetAttribute(ToUtf16("Value").c_str(), ToUtf16(std::string(text, end)).c_str());
}

void ReadValue(const enXml& root, const char* name, std::uint32_t& value) {
  std::int32_t stored = 0;
  // A failed read leaves the field at its default.
  if (root.ReadInt(ToUtf16(name).c_str(), &stored)) value = static_cast<std::uint32_t>(stored);
}

void ReadValue(const enXml& root, const char* name, double& value) {
  root.ReadDouble(ToUtf16(name).c_str(), &value);
}

}  // namespace

OwnedXmlTree BuildPresetTree(const PresetValues& preset) {
  OwnedXmlTree tree(kPresetRootName);
  enXml& root = *tree.root();
#define VELTRANE_WRITE_VALUE(name, word, type, fallback) WriteValue(root, #name, preset.name);
  VELTRANE_PRESET_SETTINGS(VELTRANE_WRITE_VALUE)
#undef VELTRANE_WRITE_VALUE
  std::vector<std::uint8_t> bytes(preset.PointArray.size() * kPointBytes);
  for (std::size_t i = 0; i < preset.PointArray.size(); ++i) {
    std::memcpy(bytes.data() + i * kPointBytes, &preset.PointArray[i].x, sizeof(double));
    std::memcpy(bytes.data() + i * kPointBytes + 8, &preset.PointArray[i].y, sizeof(double));
  }
  // This counts bytes, not points. An empty curve writes 0, at which the reader stops before
  // looking for data.
  root.WriteInt(ToUtf16(kPointArraySizeName).c_str(), static_cast<std::int32_t>(bytes.size()));
  root.WriteHex(ToUtf16(kPointArrayDataName).c_str(), bytes.data(), static_cast<std::int32_t>(bytes.size()));
  return tree;
}

PresetValues ReadPresetTree(const enXml& root) {
  PresetValues preset;
#define VELTRANE_READ_VALUE(name, word, type, fallback) ReadValue(root, #name, preset.name);
  VELTRANE_PRESET_SETTINGS(VELTRANE_READ_VALUE)
#undef VELTRANE_READ_VALUE
  std::int32_t size = 0;
  if (!root.ReadInt(ToUtf16(kPointArraySizeName).c_str(), &size) || size <= 0) return preset;
  // The hex text bounds what is read, whatever size the tree claims.
  const enXml* data = root.FindChild(ToUtf16(kPointArrayDataName).c_str());
  const XmlAttribute* text = data != nullptr ? data->FindAttribute(ToUtf16("Value").c_str()) : nullptr;
  // Two hex digits make a byte: 40 digits allow 20 bytes, even if the size element claims 64.
  const std::uint32_t available = text != nullptr ? text->value.length / 2 : 0;
  std::vector<std::uint8_t> bytes(std::min<std::uint32_t>(static_cast<std::uint32_t>(size), available));
  const std::int32_t got = root.ReadHex(ToUtf16(kPointArrayDataName).c_str(), bytes.data(),
                                        static_cast<std::int32_t>(bytes.size()));
  // Only whole pairs become points; leftover bytes at the end are dropped.
  for (std::size_t offset = 0; offset + kPointBytes <= static_cast<std::size_t>(got); offset += kPointBytes) {
    PresetPoint point;
    std::memcpy(&point.x, bytes.data() + offset, sizeof point.x);
    std::memcpy(&point.y, bytes.data() + offset + 8, sizeof point.y);
    preset.PointArray.push_back(point);
  }
  return preset;
}

}  // namespace veltrane::host
