// The XML store read from fuzzed trees through the exports: every tree gives an instance, and once
// its numbers have been rounded to their saved texts, what it saves loads to what saves the same.
//
// Input: lines of "Name=Value" (a child element Name with the attribute Value) or "Name@Attr=Value"
// (the attribute Attr); every byte is one UTF-16 unit.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "veltrane/veltrane.h"
#include "veltrane/xml_tree.h"

namespace {

using veltrane::fuzz::Check;
using Text = std::basic_string<VeltraneChar16>;

Text Units(const std::uint8_t* first, const std::uint8_t* last) { return Text(first, last); }

enXml* TreeOf(const std::uint8_t* data, std::size_t size) {
  enXml* root = enXml::New();
  const std::uint8_t* end = data + size;
  for (const std::uint8_t* line = data; line < end;) {
    const std::uint8_t* lineEnd = std::find(line, end, '\n');
    const std::uint8_t* equals = std::find(line, lineEnd, '=');
    const std::uint8_t* at = std::find(line, equals, '@');
    const Text attribute = at == equals ? Text(VELTRANE_U16("Value")) : Units(at + 1, equals);
    const Text value = equals == lineEnd ? Text() : Units(equals + 1, lineEnd);
    root->AddChild(Units(line, at).c_str())->SetAttribute(attribute.c_str(), value.c_str());
    line = lineEnd + 1;
  }
  return root;
}

// Every element's name and Value text, in order.
std::vector<Text> Texts(const enXml& node) {
  std::vector<Text> out;
  for (const coTree* child = node.tree.FirstChild(); child != nullptr; child = child->NextSibling()) {
    const auto& element = *reinterpret_cast<const enXml*>(child);
    out.emplace_back(element.name.Text(), element.name.length);
    const XmlAttribute* value = element.FindAttribute(VELTRANE_U16("Value"));
    Check(value != nullptr, "every saved element has a Value");
    out.emplace_back(value->value.Text(), value->value.length);
  }
  return out;
}

// The saved points' texts (the last Value), one per point, sorted, each once.
std::vector<Text> SortedPoints(const std::vector<Text>& texts) {
  std::vector<Text> points;
  for (std::size_t at = 0; at + 32 <= texts.back().size(); at += 32)
    points.push_back(texts.back().substr(at, 32));
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

// Loads the tree into a new instance and saves the instance into a new tree.
enXml* LoadAndSave(enXml* from) {
  CEffectInstance* instance = nullptr;
  Check(InitializeXml(from, &instance) == 1 && instance != nullptr, "InitializeXml gives an instance");
  enXml* saved = enXml::New();
  Check(SavePresetXml(saved, instance) == 1, "SavePresetXml saves");
  Free(instance);
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enXml* fuzzed = TreeOf(data, size);
  enXml* once = LoadAndSave(fuzzed);
  enXml* twice = LoadAndSave(once);
  enXml* thrice = LoadAndSave(twice);
  const std::vector<Text> first = Texts(*once);
  const std::vector<Text> second = Texts(*twice);
  Check(first.size() == 22, "a save writes the ten values, the point block as two");
  Check(std::equal(first.begin(), first.begin() + 18, second.begin()),
        "saved settings load to the same texts");
  // The first save rounds the range to six digits, and the corners follow it. A range that ends below
  // where it starts (10) holds its upper corner beyond what the clamp of an import keeps, so only a
  // proper range keeps its points from then on.
  double right = 0.0;
  double top = 0.0;
  once->ReadDouble(VELTRANE_U16("Right"), &right);
  once->ReadDouble(VELTRANE_U16("Top"), &top);
  // Points that share an x change places on every load, as the insertion rules take them from the
  // last to the first, and a copy of the first point is refused: the same points must come back, in
  // some order and some number of copies.
  if (right > 10.0 && top > 10.0)
    Check(SortedPoints(second) == SortedPoints(Texts(*thrice)), "a saved curve loads to the same points");
  std::int32_t size16 = 0;
  once->ReadInt(VELTRANE_U16("SIZE_LSS_PointArray"), &size16);
  Check(size16 > 0 && size16 % 16 == 0 && size16 <= 65535 * 16, "between 1 and 65535 points are saved");
  Check(first.back().size() == 2 * static_cast<std::size_t>(size16),
        "the point bytes are as many as the size");
  fuzzed->tree.Delete();
  once->tree.Delete();
  twice->tree.Delete();
  thrice->tree.Delete();
  return 0;
}
