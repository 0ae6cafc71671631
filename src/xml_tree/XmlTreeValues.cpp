/*
 * Stores typed settings as text in the "Value" attribute of a node's named child and reads them
 * back. The readers rest on FindValue and report a missing child or attribute without touching the
 * caller's output. The writers turn their value into text and end in SetValue, which adds the
 * child when there is none. Numbers pass through the NumberText helpers, and bytes become two hex
 * digits each.
 */
#include <algorithm>
#include <string>

#include "veltrane/xml_tree.h"
#include "xml_tree/NumberText.h"

namespace numbers = veltrane::xml_tree;

namespace {

constexpr VeltraneChar16 kValueAttribute[] = VELTRANE_U16("Value");

// Takes both letter cases: 'A' gives 65 - 55 = 10, and 'a' gives 97 - 55 = 42, whose low four bits
// are 10 too. Other units are not rejected; the mask just keeps their result below 16.
std::uint8_t HexDigit(VeltraneChar16 unit) {
  if (unit >= u'0' && unit <= u'9') return static_cast<std::uint8_t>(unit - u'0');
  return static_cast<std::uint8_t>((unit - 55) & 0x0F);
}

}  // namespace

const XmlAttribute* enXml::FindValue(const VeltraneChar16* paramName) const noexcept {
  const enXml* child = FindChild(paramName);
  return child != nullptr ? child->FindAttribute(kValueAttribute) : nullptr;
}

void enXml::SetValue(const VeltraneChar16* paramName, const VeltraneChar16* text) {
  enXml* child = FindChild(paramName);
  if (child == nullptr) child = AddChild(paramName);
  child->SetAttribute(kValueAttribute, text);
}

bool enXml::ReadInt(const VeltraneChar16* paramName, std::int32_t* value) const {
  const XmlAttribute* found = FindValue(paramName);
  if (found == nullptr) return false;
  *value = numbers::ParseInt(found->value.Text());
  return true;
}

bool enXml::ReadDouble(const VeltraneChar16* paramName, double* value) const {
  const XmlAttribute* found = FindValue(paramName);
  if (found == nullptr) return false;
  *value = numbers::ParseDouble(found->value.Text());
  return true;
}

bool enXml::ReadFloat(const VeltraneChar16* paramName, float* value) const {
  double wide = 0.0;
  if (!ReadDouble(paramName, &wide)) return false;
  *value = static_cast<float>(wide);
  return true;
}

bool enXml::ReadString(const VeltraneChar16* paramName, XmlWideString* value) const {
  const XmlAttribute* found = FindValue(paramName);
  if (found == nullptr) return false;
  value->Assign(found->value.Text(), found->value.length);
  return true;
}

std::int32_t enXml::ReadHex(const VeltraneChar16* paramName, std::uint8_t* bytes,
                            std::int32_t capacity) const {
  const XmlAttribute* found = FindValue(paramName);
  if (found == nullptr) return 0;
  const VeltraneChar16* text = found->value.Text();
  // Two units make one byte, so an odd last digit is dropped: "1A2" gives the single byte 0x1A. A
  // negative capacity makes count negative, which skips the loop and returns 0.
  const std::int32_t count = std::min(static_cast<std::int32_t>(found->value.length / 2), capacity);
  for (std::int32_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>(HexDigit(text[2 * i]) << 4 | HexDigit(text[2 * i + 1]));
  }
  return std::max(count, 0);
}

void enXml::WriteInt(const VeltraneChar16* paramName, std::int32_t value) {
  const numbers::NumberText number = numbers::FormatInt(value);
  SetValue(paramName, number.units);
}

void enXml::WriteDouble(const VeltraneChar16* paramName, double value) {
  const numbers::NumberText number = numbers::FormatGeneral(value);
  SetValue(paramName, number.units);
}

// Widening to double is exact, so floats can share its formatting.
void enXml::WriteFloat(const VeltraneChar16* paramName, float value) { WriteDouble(paramName, value); }

void enXml::WriteString(const VeltraneChar16* paramName, const XmlWideString& value) {
  SetValue(paramName, value.Text());
}

void enXml::WriteHex(const VeltraneChar16* paramName, const std::uint8_t* bytes, std::int32_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // A count of zero or less writes an empty text and never reads bytes.
  const std::size_t length = count > 0 ? static_cast<std::size_t>(count) * 2 : 0;
  std::basic_string<VeltraneChar16> text(length, 0);
  for (std::size_t i = 0; i < length / 2; ++i) {
    // High half first, as ReadHex expects: 0x3F becomes "3F".
    text[2 * i] = static_cast<VeltraneChar16>(kDigits[bytes[i] >> 4]);
    text[2 * i + 1] = static_cast<VeltraneChar16>(kDigits[bytes[i] & 0x0F]);
  }
  SetValue(paramName, text.c_str());
}
