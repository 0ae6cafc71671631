// Hostile and careless XML trees through InitializeXml, with the exports linked in and through the
// module as a host loads it: each loads to the state its row states, and the instance then streams
// finite samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "LoadedState.h"
#include "module/VeltraneModule.h"
#include "veltrane/veltrane.h"
#include "veltrane/xml_tree.h"

namespace {

using veltrane::test::BeyondF;
using veltrane::test::Hex;
using veltrane::test::kCurve;
using veltrane::test::kCurveLoaded;
using veltrane::test::kInf;
using veltrane::test::kNaN;
using veltrane::test::LoadedState;
using veltrane::test::Pair;
using veltrane::test::PointBytes;
using veltrane::test::PresetExports;
using Text = std::basic_string<VeltraneChar16>;
using Lines = std::vector<std::string>;

// Kept apart from Data so that a row can make the announced size and the real bytes disagree. The
// argument is a long long because one row stores 4294967296, which 32 bits cannot hold.
std::string Size(long long bytes) { return "SIZE_LSS_PointArray=" + std::to_string(bytes); }

// Hands the digits back unchanged, so that Data has a default for its function pointer with the
// same signature as Lower.
std::string Upper(std::string hex) { return hex; }
std::string Lower(std::string hex) {
  // tolower is defined for the values of unsigned char and for EOF, so a char that may be negative
  // is converted first.
  for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return hex;
}
// The spelling is applied after the bytes are encoded, so one point list can reach the decoder in
// several spellings and be held against the same loaded state.
std::string Data(const std::vector<std::uint8_t>& bytes, std::string (*spell)(std::string) = Upper) {
  return "DATA_LSS_PointArray=" + spell(Hex(bytes));
}

// 65538 is 65536 + 2, so a count kept in 16 bits comes out as 2. Just the first two records differ
// from the filler {1000, 1000}; the expected first point {10, 20} and last point {22050, 21000}
// thus show that these two were taken and no filler after them.
std::vector<Pair> Wrapping() {
  std::vector<Pair> pairs(65538, Pair{1000, 1000});
  pairs[0] = {10, 20};
  pairs[1] = {22050, 21000};
  return pairs;
}

// Each row holds a description, the lines for TreeOf and the expected state. An expected {} is a
// LoadedState with its default values, which the first row ties to what an empty tree loads;
// designated fields name what differs from that. A point record takes 16 bytes, so Size(48)
// announces three and Size(56) three and a half. Size(32) admits two, and with the corner {22050,
// 22050} behind them the count is 3.
const veltrane::test::StoreCase<Lines> kCases[] = {
    {"an empty tree", {}, {}},
    {"Right not a number", {"Right=nan"}, {}},
    {"Top and Right infinite", {"Top=inf", "Right=-inf"}, {}},
    {"Right beyond the double range", {"Right=1e999"}, {}},
    {"Left and Bottom not finite: kept, the map never takes them",
     {"Left=nan", "Bottom=-inf"},
     {.Left = kNaN, .Bottom = -kInf}},
    {"a negative Right: the corner goes in front",
     {"Right=-5"},
     {.Right = -5, .first = {-5, 22050}, .last = {10, 10}}},
    {"an empty Right reads as 0", {"Right="}, {.Right = 0, .first = {0, 22050}, .last = {10, 10}}},
    {"a reversed range clamps every point onto (Right, 10)",
     {"Right=5", "Top=5", Size(48), Data(PointBytes(kCurve))},
     {.Right = 5, .Top = 5, .points = 1, .first = {5, 10}, .last = {5, 10}}},
    {"a zero range holds one point",
     {"Right=10", "Top=10"},
     {.Right = 10, .Top = 10, .points = 1, .first = {10, 10}, .last = {10, 10}}},
    {"zero, negative and tiny steps are kept",
     {"LinXStep=0", "LinYStep=-2000", "LogXStep=-0", "LogYStep=1e-300"},
     {.LogXStep = 0, .LogYStep = 1e-300, .LinXStep = 0, .LinYStep = -2000}},
    {"isDB_Scale not a number", {"isDB_Scale=abc"}, {}},
    {"isDB_Scale -1: all bits, dB", {"isDB_Scale=-1"}, {.isDB_Scale = 0xFFFFFFFFu}},
    {"isDB_Scale beyond 32 bits saturates", {"isDB_Scale=99999999999"}, {.isDB_Scale = 2147483647u}},
    {"a negative size", {Size(-16), Data(PointBytes(kCurve))}, kCurveLoaded},
    {"a size beyond 32 bits", {Size(4294967296), Data(PointBytes(kCurve))}, kCurveLoaded},
    {"a size that is not a number", {"SIZE_LSS_PointArray=abc", Data(PointBytes(kCurve))}, {}},
    {"size 0", {Size(0), Data(PointBytes(kCurve))}, {}},
    {"data without a size", {Data(PointBytes(kCurve))}, {}},
    {"a size without data", {Size(48)}, {}},
    {"a size without Value", {"SIZE_LSS_PointArray@Other=48", Data(PointBytes(kCurve))}, {}},
    {"data shorter than its size", {Size(96), Data(PointBytes(kCurve))}, kCurveLoaded},
    {"data longer than its size: two records, and the corner",
     {Size(32), Data(PointBytes(kCurve))},
     {.points = 3, .first = {10, 20}, .last = {22050, 22050}}},
    {"a trailing partial record", {Size(56), Data(PointBytes(kCurve, 8))}, kCurveLoaded},
    {"odd-length data", {Size(48), Data(PointBytes(kCurve)) + "A"}, kCurveLoaded},
    {"lower-case hex digits", {Size(48), Data(PointBytes(kCurve), Lower)}, kCurveLoaded},
    {"letters beyond F decode modulo 16", {Size(48), Data(PointBytes(kCurve), BeyondF)}, kCurveLoaded},
    {"points not a number are refused, infinite ones clamped",
     {Size(96),
      Data(PointBytes({{10, 20}, {kNaN, 500}, {3000, kNaN}, {kInf, 700}, {-kInf, kInf}, {22050, 21000}}))},
     {.points = 4, .first = {10, 20}, .last = {22050, 21000}}},
    {"65538 records: the count wraps to 2",
     {Size(65538 * 16), Data(PointBytes(Wrapping()))},
     {.points = 2, .first = {10, 20}, .last = {22050, 21000}}},
    {"a Right of 2005 digits is beyond the double range", {"Right=11025" + std::string(2000, '0')}, {}},
    {"a Top after 2000 spaces",
     {"Top=" + std::string(2000, ' ') + "11025"},
     {.Top = 11025, .last = {22050, 11025}}},
    {"unknown elements and attributes, a Right without Value",
     {"Other=5", "Comment@text=x", "Right@Other=5"},
     {}},
    {"repeated elements: the first wins, whatever its case",
     {"right=3000", "Right=9000", "Top=5000", "Top=7000"},
     {.Right = 3000, .Top = 5000, .last = {3000, 5000}}},
    {"Value spelled VALUE", {"Top@VALUE=11025"}, {.Top = 11025, .last = {22050, 11025}}},
};

// Lines of "Name=Value", or "Name@Attribute=Value" for another attribute.
enXml* TreeOf(const Lines& lines) {
  enXml* root = enXml::New();
  for (const std::string& line : lines) {
    const std::size_t equals = line.find('=');
    // Without an '@', find returns npos, the largest size_t, so min falls back to the '='; an '@'
    // inside the value does the same. For "Right@Other=5" at is 5 and equals is 11, which gives
    // the name "Right", the attribute "Other" and the value "5". A line must contain '=', because
    // its position serves as an offset below.
    const std::size_t at = std::min(line.find('@'), equals);
    const Text name(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at));
    const Text attribute = at == equals ? Text(VELTRANE_U16("Value"))
                                        : Text(line.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                               line.begin() + static_cast<std::ptrdiff_t>(equals));
    const Text value(line.begin() + static_cast<std::ptrdiff_t>(equals) + 1, line.end());
    // AddChild appends without looking for an equal name, so the repeated-element row really
    // yields siblings in the order listed.
    root->AddChild(name.c_str())->SetAttribute(attribute.c_str(), value.c_str());
  }
  return root;
}

void LoadEveryCase(const PresetExports& exports) {
  for (const auto& c : kCases) {
    enXml* tree = TreeOf(c.stored);
    CEffectInstance* instance = nullptr;
    ASSERT_EQ(exports.InitializeXml(tree, &instance), 1) << c.what;
    // Read before any streaming, so the state compared is what the load alone produced.
    EXPECT_EQ(veltrane::test::StateOf(exports, instance), c.loaded) << c.what;
    EXPECT_TRUE(veltrane::test::StreamsFinite(exports, instance)) << c.what;
    exports.Free(instance);
    tree->tree.Delete();
  }
}

// Shares its rows with the test below; the two differ just in the function pointers that
// LoadEveryCase calls through.
TEST(MalformedXmlStore, EachTreeLoadsToItsStatedStateWithTheExportsLinkedIn) {
  LoadEveryCase(
      {&InitializeXml, &LoadPreset, &SavePresetXml, &Free, &SetStreamCallBack, &OpenStream, &ProcessStream});
}

TEST(MalformedXmlStore, EachTreeLoadsToItsStatedStateThroughTheModule) {
  static const auto* module =
      new veltrane::host::VeltraneModule(VELTRANE_MODULE_PATH);  // kept: its FFT plans
  LoadEveryCase(PresetExports::Of(*module));
}

}  // namespace
