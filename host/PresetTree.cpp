/*
 * Converts between PresetValues and the XML tree the module uses for a preset. Each value is a
 * child element with its text in a Value attribute, and the points are packed as raw doubles in
 * hex, with their byte count in an element of its own. Writing and reading must agree on the
 * element names and on the layout of a point.
 */
#include "PresetTree.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

#include "Utf16.h"

namespace veltrane::host {

namespace {

// One point is two 8-byte doubles, x before y.
constexpr std::size_t kPointBytes = 16;

// The doubles are copied in the machine's own byte order, so a big-endian build would swap the
// bytes; it is stopped here instead.
static_assert(std::endian::native == std::endian::little, "PointArray bytes are little-endian");

// An element already there is reused, so setting a name twice does not add a second child.
void SetValue(enXml& root, const char* name, const std::string& text) {
  const Utf16String name16 = ToUtf16(name);
  enXml* child = root.FindChild(name16.c_str());
  if (child == nullptr) child = root.AddChild(name16.c_str());
  child->SetAttribute(ToUtf16("Value").c_str(), ToUtf16(text).c_str());
}

std::string FormatNumber(double value) {
  char text[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same double, with
  // a point whatever the locale: 0.1 stays "0.1".
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

// Bytes go in memory order, each with its high digit first: 1.0 becomes 000000000000F03F. A point
// takes 32 digits.
std::string PointArrayHex(const std::vector<PresetPoint>& points) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(points.size() * kPointBytes * 2);
  for (const PresetPoint& point : points) {
    for (double value : {point.x, point.y}) {
      unsigned char bytes[8];
      std::memcpy(bytes, &value, sizeof bytes);
      for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
      }
    }
  }
  return hex;
}

}  // namespace

OwnedXmlTree BuildPresetTree(const PresetValues& preset) {
  OwnedXmlTree tree(kPresetRootName);
  enXml& root = *tree.root();
  SetValue(root, "isDB_Scale", std::to_string(preset.isDB_Scale));
  const std::pair<const char*, double> numbers[] = {
      {"Left", preset.Left},         {"Right", preset.Right},       {"Top", preset.Top},
      {"Bottom", preset.Bottom},     {"LogXStep", preset.LogXStep}, {"LogYStep", preset.LogYStep},
      {"LinXStep", preset.LinXStep}, {"LinYStep", preset.LinYStep},
  };
  for (const auto& [name, value] : numbers) SetValue(root, name, FormatNumber(value));
  // Counts bytes, not points or digits: three points give 48 here and 96 digits below.
  SetValue(root, "SIZE_LSS_PointArray", std::to_string(preset.PointArray.size() * kPointBytes));
  SetValue(root, "DATA_LSS_PointArray", PointArrayHex(preset.PointArray));
  return tree;
}

PresetValues ReadPresetTree(const enXml& root) {
  PresetValues preset;
  std::int32_t isDbScale = 0;
  if (root.ReadInt(ToUtf16("isDB_Scale").c_str(), &isDbScale))
    preset.isDB_Scale = static_cast<std::uint32_t>(isDbScale);
  const std::pair<const char*, double*> numbers[] = {
      {"Left", &preset.Left},         {"Right", &preset.Right},       {"Top", &preset.Top},
      {"Bottom", &preset.Bottom},     {"LogXStep", &preset.LogXStep}, {"LogYStep", &preset.LogYStep},
      {"LinXStep", &preset.LinXStep}, {"LinYStep", &preset.LinYStep},
  };
  for (const auto& [name, value] : numbers) root.ReadDouble(ToUtf16(name).c_str(), value);
  std::int32_t size = 0;
  // Without a positive size the preset is returned with no points.
  if (!root.ReadInt(ToUtf16("SIZE_LSS_PointArray").c_str(), &size) || size <= 0) return preset;
  // The hex text bounds what is read, whatever size the tree claims.
  const enXml* data = root.FindChild(ToUtf16("DATA_LSS_PointArray").c_str());
  const XmlAttribute* text = data != nullptr ? data->FindAttribute(ToUtf16("Value").c_str()) : nullptr;
  const std::uint32_t available = text != nullptr ? text->value.length / 2 : 0;
  // Two digits make a byte: a claimed 1600 with 64 digits present gives a buffer of 32 bytes, or
  // two points.
  std::vector<std::uint8_t> bytes(std::min<std::uint32_t>(static_cast<std::uint32_t>(size), available));
  const std::int32_t got = root.ReadHex(ToUtf16("DATA_LSS_PointArray").c_str(), bytes.data(),
                                        static_cast<std::int32_t>(bytes.size()));
  // Takes whole points only: of 40 bytes, two points are read and the last 8 bytes dropped.
  for (std::size_t offset = 0; offset + kPointBytes <= static_cast<std::size_t>(got); offset += kPointBytes) {
    PresetPoint point;
    std::memcpy(&point.x, bytes.data() + offset, sizeof point.x);
    std::memcpy(&point.y, bytes.data() + offset + 8, sizeof point.y);
    preset.PointArray.push_back(point);
  }
  return preset;
}

}  // namespace veltrane::host
