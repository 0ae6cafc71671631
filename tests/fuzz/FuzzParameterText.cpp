// The parameter list codec on fuzzed text: a fuzzed type string walked over a fuzzed node, and the
// number texts that the INI and XML stores share. Checked against plain statements of the rules:
// the words are the space-separated pieces of the first 1023 units, each read value survives a
// write and a read, and the number texts parse as the C library parses them.
//
// Input: the type string up to its first NUL byte (one byte per unit), then lines "Name=Value" for
// the node, the parameters being named p0, p1, ... (with SIZE_LSS_ and DATA_LSS_ for LSS).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "veltrane/xml_tree.h"
#include "xml_tree/NumberText.h"

namespace {

using veltrane::fuzz::Check;
using veltrane::preset::LssBlock;
using veltrane::preset::ParamType;
using Text = std::basic_string<VeltraneChar16>;

constexpr std::size_t kMaxWords = 1024;  // more than 1023 units hold

// The words as the rules state them.
std::vector<ParamType> WordsOf(const Text& types) {
  const Text kept = types.substr(0, 1023);
  std::vector<ParamType> words;
  std::size_t position = 0;
  while (position < kept.size() && words.size() < kMaxWords) {
    const std::size_t space = std::min(kept.find(u' ', position), kept.size());
    Text word = kept.substr(position, space - position);
    for (auto& unit : word) unit = unit >= u'a' && unit <= u'z' ? unit - u'a' + u'A' : unit;
    const std::pair<const char16_t*, ParamType> known[] = {
        {u"UINT", ParamType::Integer}, {u"DWORD", ParamType::Integer}, {u"INT", ParamType::Integer},
        {u"FLOAT", ParamType::Float},  {u"DOUBLE", ParamType::Double}, {u"STRING", ParamType::String},
        {u"LSS", ParamType::Lss}};
    ParamType type = ParamType::Unknown;
    for (const auto& [name, t] : known) {
      if (word == Text(name, name + std::char_traits<char16_t>::length(name))) type = t;
    }
    words.push_back(type);
    position = space + 1;
  }
  return words;
}

// One parameter's storage, of whatever type its word says.
struct Slot {
  std::int32_t integer = 0x5A5A5A5A;
  float single = 0.5f;
  double wide = 0.25;
  XmlWideString string;
  LssBlock block;
  unsigned char untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};

  Slot() { string.InitEmpty(); }
  ~Slot() { string.Release(); }
  void* For(ParamType type) {
    switch (type) {
      case ParamType::Integer:
        return &integer;
      case ParamType::Float:
        return &single;
      case ParamType::Double:
        return &wide;
      case ParamType::String:
        return &string;
      case ParamType::Lss:
        return &block;
      case ParamType::Unknown:
        break;
    }
    return untouched;
  }
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b); }

void CheckSameValues(ParamType type, const Slot& a, const Slot& b, bool numbersToo) {
  switch (type) {
    case ParamType::Integer:
      Check(a.integer == b.integer, "an integer survives a write and a read");
      break;
    case ParamType::Float:
      Check(!numbersToo || SameBits(a.single, b.single), "a float read back is read back the same");
      break;
    case ParamType::Double:
      Check(!numbersToo || SameBits(a.wide, b.wide), "a double read back is read back the same");
      break;
    case ParamType::String:
      Check(Text(a.string.Text(), a.string.length) == Text(b.string.Text(), b.string.length),
            "a string survives a write and a read");
      break;
    case ParamType::Lss:
      Check(a.block.bytes == b.block.bytes, "a block survives a write and a read");
      break;
    case ParamType::Unknown:
      Check(std::memcmp(a.untouched, b.untouched, sizeof a.untouched) == 0 && a.untouched[7] == 8,
            "an unknown word's value is never touched");
      break;
  }
}

// The C library's reading of a number text, the longest prefix as atof takes it; false for the
// hexadecimal forms, which the stores do not read.
bool LibraryParse(const Text& text, double& value, long long& integer) {
  std::string narrow;
  for (const VeltraneChar16 unit : text) {
    if (unit == 0 || unit >= 0x80) break;
    narrow.push_back(static_cast<char>(unit));
  }
  errno = 0;
  integer = std::strtoll(narrow.c_str(), nullptr, 10);
  std::size_t start = narrow.find_first_not_of(" \t\n\v\f\r");
  if (start != std::string::npos && (narrow[start] == '-' || narrow[start] == '+')) ++start;
  if (start != std::string::npos && start + 1 < narrow.size() && narrow[start] == '0' &&
      (narrow[start + 1] == 'x' || narrow[start + 1] == 'X'))
    return false;
  value = std::strtod(narrow.c_str(), nullptr);
  return true;
}

void CheckNumberText(const Text& text) {
  const Text terminated = text + u'\0';
  double expected = 0.0;
  long long integer = 0;
  const std::int32_t parsedInt = veltrane::xml_tree::ParseInt(terminated.c_str());
  const bool comparable = LibraryParse(text, expected, integer);
  Check(parsedInt == std::clamp<long long>(integer, INT_MIN, INT_MAX), "integers read as strtol reads them");
  const double parsed = veltrane::xml_tree::ParseDouble(terminated.c_str());
  if (comparable) Check(SameBits(parsed, expected), "numbers read as strtod reads them");
  const auto once = veltrane::xml_tree::FormatGeneral(parsed);
  Check(once.length < 32, "a number's text fits the stores' 32-unit buffer");
  const auto twice = veltrane::xml_tree::FormatGeneral(veltrane::xml_tree::ParseDouble(once.units));
  Check(std::equal(once.units, once.units + once.length + 1, twice.units),
        "a number's text reads back to it");
}

void AddLines(enXml& node, const std::uint8_t* first, const std::uint8_t* end) {
  for (const std::uint8_t* line = first; line < end;) {
    const std::uint8_t* lineEnd = std::find(line, end, '\n');
    const std::uint8_t* equals = std::find(line, lineEnd, '=');
    const Text value = equals == lineEnd ? Text() : Text(equals + 1, lineEnd);
    node.AddChild(Text(line, equals).c_str())->SetAttribute(VELTRANE_U16("Value"), value.c_str());
    CheckNumberText(value);
    line = lineEnd + 1;
  }
}

struct Root {
  enXml* node = enXml::New();
  ~Root() { node->tree.Delete(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* typesEnd = std::find(data, data + size, 0);
  const Text types(data, typesEnd);
  Root fuzzed;
  AddLines(*fuzzed.node, std::min(typesEnd + 1, data + size), data + size);

  const std::vector<ParamType> words = WordsOf(types);
  static const std::vector<Text> nameTexts = [] {
    std::vector<Text> texts;
    for (std::size_t i = 0; i < kMaxWords; ++i) {
      const std::string digits = std::to_string(i);
      texts.push_back(u"p" + Text(digits.begin(), digits.end()));
    }
    return texts;
  }();
  static const std::vector<const VeltraneChar16*> names = [] {
    std::vector<const VeltraneChar16*> pointers;
    for (const Text& name : nameTexts) pointers.push_back(name.c_str());
    return pointers;
  }();

  // Read, write, read, write, read: the integers, strings and blocks survive every round; the
  // floating-point values are rounded by the first write to their text and survive from then on.
  std::vector<std::unique_ptr<Slot[]>> rounds;
  Root written[2];
  for (int round = 0; round < 3; ++round) {
    // One pointer more than there are words: the walk must end with the words.
    auto slots = std::make_unique<Slot[]>(words.size() + 1);
    std::vector<void*> values;
    for (std::size_t i = 0; i <= words.size(); ++i) {
      values.push_back(slots[i].For(i < words.size() ? words[i] : ParamType::Unknown));
    }
    std::vector<ParamType> seen;
    veltrane::preset::WalkParameterList(names.data(), types.c_str(), values,
                                        [&](ParamType type, const VeltraneChar16* name, void* value) {
                                          Check(name == names[seen.size()] && value == values[seen.size()],
                                                "each word takes the next name and pointer");
                                          seen.push_back(type);
                                        });
    Check(seen == words, "the words are the space-separated pieces of the first 1023 units");
    enXml* from = round == 0 ? fuzzed.node : written[round - 1].node;
    veltrane::preset::ReadParameterList(nullptr, nullptr, nullptr, from, names.data(), types.c_str(), values);
    if (round < 2) {
      veltrane::preset::WriteParameterList(nullptr, nullptr, nullptr, written[round].node, names.data(),
                                           types.c_str(), values);
    }
    rounds.push_back(std::move(slots));
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    CheckSameValues(words[i], rounds[0][i], rounds[1][i], false);
    CheckSameValues(words[i], rounds[1][i], rounds[2][i], true);
  }
  return 0;
}
