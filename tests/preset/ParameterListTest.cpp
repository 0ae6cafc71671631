/*
 * Checks the walk over a parameter list and the reading and writing built on it, with XML nodes as
 * the store. A list is three parallel sequences: names, a string of type words, and pointers to
 * the variables; the position of a word selects its name and pointer. The first tests record what
 * the walk hands to its callback, and the later ones send variables through an XML node and back,
 * or build a node by hand to give the reader contradictory input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "veltrane/xml_tree.h"

namespace {

using veltrane::preset::LssBlock;
using veltrane::preset::ParamType;
using veltrane::preset::ReadParameterList;
using veltrane::preset::WalkParameterList;
using veltrane::preset::WriteParameterList;
using Text = std::basic_string<VeltraneChar16>;

const VeltraneChar16* const kNames[] = {VELTRANE_U16("a"), VELTRANE_U16("b"), VELTRANE_U16("c"),
                                        VELTRANE_U16("d")};

// Owns the tree, so it is deleted even when an ASSERT leaves the test early. It must not be
// copied, as both copies would delete the same node.
struct Root {
  enXml* node = enXml::New();
  ~Root() { node->tree.Delete(); }
};

std::vector<Text> ChildNames(const enXml& node) {
  std::vector<Text> out;
  for (coTree* child = node.tree.FirstChild(); child != nullptr; child = child->NextSibling()) {
    // The cast from the link to the element relies on tree lying at the start of enXml.
    const auto& name = reinterpret_cast<enXml*>(child)->name;
    out.emplace_back(name.Text(), name.length);
  }
  return out;
}

// The child and its Value attribute must both exist, since neither lookup is checked for null.
Text ValueText(const enXml& node, const VeltraneChar16* name) {
  const XmlAttribute* value = node.FindChild(name)->FindAttribute(VELTRANE_U16("Value"));
  return Text(value->value.Text(), value->value.length);
}

TEST(ParameterList, WordsAreSplitAtSpacesOnlyAndReadWithoutRegardToCase) {
  struct Case {
    const VeltraneChar16* types;
    std::vector<std::pair<ParamType, int>> words;  // type and index of name and pointer
  };
  // An unknown or empty word still uses up its name and pointer, which keeps the later words
  // aligned: in "UINT  DOUBLE" the gap between the two spaces is word 1, so DOUBLE gets index 2. A
  // space at the very end starts no further word. The tab does not separate, so "DWord\tINT" is
  // one unknown word, and lss in that row would be word 4, beyond the four pointers.
  const Case cases[] = {
      {VELTRANE_U16(""), {}},
      {VELTRANE_U16("UINT "), {{ParamType::Integer, 0}}},
      {VELTRANE_U16("uint double"), {{ParamType::Integer, 0}, {ParamType::Double, 1}}},
      {VELTRANE_U16("UINT  DOUBLE"),
       {{ParamType::Integer, 0}, {ParamType::Unknown, 1}, {ParamType::Double, 2}}},
      {VELTRANE_U16(" Float"), {{ParamType::Unknown, 0}, {ParamType::Float, 1}}},
      {VELTRANE_U16("QWORD DWord\tINT Int StrinG lss"),
       {{ParamType::Unknown, 0}, {ParamType::Unknown, 1}, {ParamType::Integer, 2}, {ParamType::String, 3}}},
      {VELTRANE_U16("INT INT INT INT INT INT"),  // more words than pointers: the walk ends with them
       {{ParamType::Integer, 0}, {ParamType::Integer, 1}, {ParamType::Integer, 2}, {ParamType::Integer, 3}}},
  };
  // The slots are never read or written; their addresses alone tell which pointer the walk passed.
  int slots[4];
  void* const values[] = {&slots[0], &slots[1], &slots[2], &slots[3]};
  for (const Case& c : cases) {
    std::vector<std::pair<ParamType, int>> seen;
    WalkParameterList(kNames, c.types, values, [&](ParamType type, const VeltraneChar16* name, void* value) {
      const int index = static_cast<int>(static_cast<int*>(value) - slots);
      EXPECT_EQ(name, kNames[index]);
      seen.emplace_back(type, index);
    });
    EXPECT_EQ(seen, c.words) << testing::PrintToString(Text(c.types).size());
  }
  // Checked directly because the lss in the table falls behind the last pointer and never reaches
  // the callback.
  EXPECT_EQ(veltrane::preset::ParseTypeWord(VELTRANE_U16("LSS"), 3), ParamType::Lss);
  EXPECT_EQ(veltrane::preset::ParseTypeWord(VELTRANE_U16("LSSX"), 4), ParamType::Unknown);
}

TEST(ParameterList, TypeStringsAreCutAt1023Units) {
  // The 1021 spaces end words 0 to 1020, so the first INT starts at unit 1021. Cutting at 1023
  // leaves units 1021 and 1022, "IN", as word 1021, which makes 1022 words in total.
  Text types(1021, u' ');  // 1021 empty words
  types += VELTRANE_U16("INT INT");
  // More pointers than words, so that the cut ends the walk and not the end of the pointers.
  int slots[1024] = {};
  std::vector<void*> values;
  std::vector<const VeltraneChar16*> names(1024, VELTRANE_U16("n"));
  for (int& slot : slots) values.push_back(&slot);
  std::vector<ParamType> seen;
  WalkParameterList(names.data(), types.c_str(), values,
                    [&](ParamType type, const VeltraneChar16*, void*) { seen.push_back(type); });
  ASSERT_EQ(seen.size(), 1022u);
  EXPECT_EQ(seen[1021], ParamType::Unknown);  // "INT" cut to "IN" at unit 1023
}

// With file name, key and node all null, a read leaves the variable as it was and a write still
// reports 1.
TEST(ParameterList, NoLocationReadsAndWritesNothing) {
  std::int32_t value = 5;
  void* const values[] = {&value};
  ReadParameterList(nullptr, VELTRANE_U16("section"), nullptr, nullptr, kNames, VELTRANE_U16("INT"), values);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(WriteParameterList(nullptr, VELTRANE_U16("section"), nullptr, nullptr, kNames,
                               VELTRANE_U16("INT"), values),
            1);
}

TEST(ParameterList, TheXmlNodeWinsOverEveryOtherLocation) {
  Root root;
  std::int32_t value = -1;
  void* const values[] = {&value};
  // Not a real key: the test depends on the node being chosen before the key is ever used.
  auto* bogusKey = reinterpret_cast<VeltraneRegistryKey>(std::uintptr_t{0x1234});
  EXPECT_EQ(WriteParameterList(VELTRANE_U16("no.ini"), VELTRANE_U16("s"), bogusKey, root.node, kNames,
                               VELTRANE_U16("UINT"), values),
            1);
  // UINT shares the signed integer path, so all bits set are stored as -1 and not as 4294967295.
  // Clearing the variable then shows that the read brings the value back.
  EXPECT_EQ(ValueText(*root.node, VELTRANE_U16("a")), Text(VELTRANE_U16("-1")));
  value = 0;
  ReadParameterList(VELTRANE_U16("no.ini"), VELTRANE_U16("s"), bogusKey, root.node, kNames,
                    VELTRANE_U16("UINT"), values);
  EXPECT_EQ(value, -1);
}

TEST(ParameterList, XmlStoreWritesEveryTypeAndReadsItBack) {
  Root root;
  std::int32_t integer = 7;
  float single = 0.25f;
  double wide = 1234567.0;
  // InitEmpty has to come before the first Assign, and Release at the end gives back text that has
  // outgrown the in-place buffer.
  XmlWideString string;
  string.InitEmpty();
  string.Assign(VELTRANE_U16("a text of some length"));
  std::uint8_t bytes[] = {1, 2, 0xAB};
  LssBlock block{{bytes, bytes + 3}};
  // Paired with the unknown word qword: it must get no element when written and keep its 99 when
  // read, while the block behind it still finds its own name.
  int untouched = 99;
  const VeltraneChar16* const names[] = {VELTRANE_U16("i"), VELTRANE_U16("f"), VELTRANE_U16("d"),
                                         VELTRANE_U16("s"), VELTRANE_U16("q"), VELTRANE_U16("p")};
  void* const values[] = {&integer, &single, &wide, &string, &untouched, &block};
  const VeltraneChar16* types = VELTRANE_U16("int float double string qword lss");
  ASSERT_EQ(WriteParameterList(nullptr, nullptr, nullptr, root.node, names, types, values), 1);
  // The block becomes two elements, its size and its hex data, and q leaves no trace between them.
  EXPECT_EQ(ChildNames(*root.node),
            (std::vector<Text>{VELTRANE_U16("i"), VELTRANE_U16("f"), VELTRANE_U16("d"), VELTRANE_U16("s"),
                               VELTRANE_U16("SIZE_LSS_p"), VELTRANE_U16("DATA_LSS_p")}));
  EXPECT_EQ(ValueText(*root.node, VELTRANE_U16("d")), Text(VELTRANE_U16("1.23457e+06")));
  EXPECT_EQ(ValueText(*root.node, VELTRANE_U16("DATA_LSS_p")), Text(VELTRANE_U16("0102AB")));

  // Everything but untouched is cleared, so the values checked below can come just from the store.
  // The type words change to upper case on the way back.
  integer = 0;
  single = 0.0f;
  wide = 0.0;
  string.Release();
  block = LssBlock{};
  ReadParameterList(nullptr, nullptr, nullptr, root.node, names,
                    VELTRANE_U16("INT FLOAT DOUBLE STRING QWORD LSS"), values);
  EXPECT_EQ(integer, 7);
  EXPECT_EQ(single, 0.25f);
  EXPECT_EQ(wide, 1234570.0);
  EXPECT_EQ(Text(string.Text(), string.length), Text(VELTRANE_U16("a text of some length")));
  EXPECT_EQ(untouched, 99);
  ASSERT_EQ(block.size(), 3u);
  EXPECT_EQ(block.bytes[2], 0xAB);
  string.Release();
}

// A stored size is never trusted beyond the bytes that the data text really holds.
TEST(ParameterList, XmlLssBlockHoldsWhatTheStoreHolds) {
  struct Case {
    const VeltraneChar16* size;  // null: no size element
    const VeltraneChar16* data;  // null: no data element
    std::vector<std::uint8_t> bytes;
  };
  // A positive size is an upper limit: 2 takes two of the four bytes, while 1000 yields the four
  // that are there. A negative size sets no limit, so -5 yields all three. A missing or zero size
  // gives an empty block even though data is present, and so does a huge size without data.
  const Case cases[] = {
      {nullptr, VELTRANE_U16("0102"), {}},
      {VELTRANE_U16("0"), VELTRANE_U16("0102"), {}},
      {VELTRANE_U16("2"), VELTRANE_U16("01020304"), {1, 2}},
      {VELTRANE_U16("4"), VELTRANE_U16("01020304"), {1, 2, 3, 4}},
      {VELTRANE_U16("1000"), VELTRANE_U16("01020304"), {1, 2, 3, 4}},
      {VELTRANE_U16("-5"), VELTRANE_U16("010203"), {1, 2, 3}},
      {VELTRANE_U16("2147483647"), nullptr, {}},
  };
  for (const Case& c : cases) {
    Root root;
    if (c.size != nullptr) {
      // Built by hand, because WriteParameterList would store a size that agrees with the data.
      root.node->AddChild(VELTRANE_U16("SIZE_LSS_p"))->SetAttribute(VELTRANE_U16("Value"), c.size);
    }
    if (c.data != nullptr) {
      root.node->AddChild(VELTRANE_U16("DATA_LSS_p"))->SetAttribute(VELTRANE_U16("Value"), c.data);
    }
    LssBlock block;
    void* const values[] = {&block};
    const VeltraneChar16* const names[] = {VELTRANE_U16("p")};
    ReadParameterList(nullptr, nullptr, nullptr, root.node, names, VELTRANE_U16("LSS"), values);
    EXPECT_EQ(block.bytes, c.bytes);
  }
}

}  // namespace
