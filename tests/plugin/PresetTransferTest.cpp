/*
 * Moves settings and curve points between an XML tree and a PresetTarget and compares what
 * arrives. Points go into a tree either as raw bytes through StorePoints or through Save; Load
 * then fills the target's settings and its map, and MapPoints reads the map back for comparison.
 * Load adds to the points a target already holds, so the cases use a new target wherever they need
 * a clean start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "PresetTarget.h"
#include "plugin/PresetTransfer.h"
#include "veltrane/xml_tree.h"

namespace {

using veltrane::plugin::PresetLocation;
using veltrane::test::PresetTarget;
using Pairs = std::vector<std::pair<double, double>>;

// Owns one node for the length of a scope. A copy would hold the same pointer and delete it a
// second time, so keep each Root where it is declared.
struct Root {
  enXml* node = enXml::New();
  ~Root() { node->tree.Delete(); }
};

// Keeps x and y of each exported point and drops its other fields, so comparisons are exact on the
// coordinates alone.
Pairs MapPoints(const PresetTarget& target) {
  PointArrayBlock block;
  target.map.ExportPoints(block);
  Pairs out;
  for (std::size_t i = 0; i < block.Count(); ++i) out.emplace_back(block.At(i).x, block.At(i).y);
  return out;
}

// A DATA_LSS_PointArray text of the given pairs, with extra trailing bytes.
void StorePoints(enXml& node, const Pairs& pairs, int extraBytes) {
  // The filler is not zero, so trailing bytes wrongly read as a point would show up in the result.
  std::vector<std::uint8_t> bytes(pairs.size() * 16 + extraBytes, 0xEE);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Each record is 16 bytes, x first and then y: the second pair lands at offsets 16 and 24.
    // Copying bytes avoids treating the byte buffer as doubles.
    std::memcpy(&bytes[i * 16], &pairs[i].first, 8);
    std::memcpy(&bytes[i * 16 + 8], &pairs[i].second, 8);
  }
  // The stored size counts the trailing bytes too: two pairs and 8 extra give 40.
  node.WriteInt(VELTRANE_U16("SIZE_LSS_PointArray"), static_cast<std::int32_t>(bytes.size()));
  node.WriteHex(VELTRANE_U16("DATA_LSS_PointArray"), bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

TEST(PresetTransfer, NoLocationGivesTheDefaultsAndTheCornerPoints) {
  PresetTarget target;
  target.Load(PresetLocation{});
  EXPECT_EQ(target.settings.isDB_Scale, 0u);
  EXPECT_EQ(target.settings.Left, 1.0);
  EXPECT_EQ(target.settings.Right, 22050.0);
  EXPECT_EQ(target.settings.Top, 22050.0);
  EXPECT_EQ(target.settings.Bottom, 1.0);
  EXPECT_EQ(target.settings.LogXStep, 10.0);
  EXPECT_EQ(target.settings.LogYStep, 10.0);
  EXPECT_EQ(target.settings.LinXStep, 2000.0);
  EXPECT_EQ(target.settings.LinYStep, 2000.0);
  EXPECT_FALSE(target.map.axes().logX);
  EXPECT_FALSE(target.map.axes().logY);
  double xMin, xMax, yMin, yMax;
  target.map.GetRange(xMin, xMax, yMin, yMax);
  // The map's range starts at 10, where the corner points lie, although Left and Bottom are 1.
  EXPECT_EQ(xMin, 10.0);
  EXPECT_EQ(xMax, 22050.0);
  EXPECT_EQ(yMin, 10.0);
  EXPECT_EQ(yMax, 22050.0);
  EXPECT_EQ(target.map.labels().xLabelScale, 0.001);
  EXPECT_EQ(target.map.labels().yLabelScale, 0.001);
  EXPECT_EQ(MapPoints(target), (Pairs{{10.0, 10.0}, {22050.0, 22050.0}}));
}

TEST(PresetTransfer, APointArrayOf40BytesGivesTwoRecordsAndLoadingAddsToHeldPoints) {
  Root root;
  // 40 / 16 gives two whole records and the last 8 bytes are ignored. The default corner points
  // must not appear beside the stored ones.
  StorePoints(*root.node, {{10.0, 20.0}, {22050.0, 20000.0}}, 8);
  PresetTarget target;
  target.Load(PresetLocation{nullptr, nullptr, nullptr, root.node});
  EXPECT_EQ(MapPoints(target), (Pairs{{10.0, 20.0}, {22050.0, 20000.0}}));

  Root other;
  StorePoints(*other.node, {{500.0, 600.0}, {2000.0, 2500.0}}, 0);
  // The same target is loaded again without being cleared; the new points at 500 and 2000 take
  // their places by x between the two held ones.
  target.Load(PresetLocation{nullptr, nullptr, nullptr, other.node});
  EXPECT_EQ(MapPoints(target), (Pairs{{10.0, 20.0}, {500.0, 600.0}, {2000.0, 2500.0}, {22050.0, 20000.0}}));
}

TEST(PresetTransfer, SaveWritesTheTenValuesInOrderAndLoadRestoresThem) {
  PresetTarget saved;
  saved.Load(PresetLocation{});
  // All bits set is saved as the signed text -1 and must come back as the same unsigned value.
  saved.settings.isDB_Scale = 0xFFFFFFFFu;
  saved.settings.Left = 1e-5;
  saved.settings.LinXStep = 1500000.0;
  Root root;
  ASSERT_EQ(saved.Save(PresetLocation{nullptr, nullptr, nullptr, root.node}), 1);
  const char* const expected[] = {
      "isDB_Scale",         "Left",     "Right",    "Top",      "Bottom",
      "LogXStep",           "LogYStep", "LinXStep", "LinYStep", "SIZE_LSS_PointArray",
      "DATA_LSS_PointArray"};
  // One text fewer than names: the point data is checked by name only here, and by its points
  // after loading. 32 is two corner points of 16 bytes.
  const char* const texts[] = {"-1", "1e-05", "22050", "22050", "1", "10", "10", "1.5e+06", "2000", "32"};
  coTree* child = root.node->tree.FirstChild();
  for (std::size_t i = 0; i < std::size(expected); ++i, child = child->NextSibling()) {
    ASSERT_NE(child, nullptr);
    // The cast from tree link to element holds only while the link sits at the very start of
    // enXml.
    const auto& element = *reinterpret_cast<enXml*>(child);
    std::string name;
    for (std::uint32_t u = 0; u < element.name.length; ++u) name += static_cast<char>(element.name.Text()[u]);
    EXPECT_EQ(name, expected[i]);
    if (i < std::size(texts)) {
      const XmlWideString& value = element.FindAttribute(VELTRANE_U16("Value"))->value;
      std::string text;
      for (std::uint32_t u = 0; u < value.length; ++u) text += static_cast<char>(value.Text()[u]);
      EXPECT_EQ(text, texts[i]);
    }
  }
  // Nothing may follow the eleven expected elements.
  EXPECT_EQ(child, nullptr);

  PresetTarget loaded;
  loaded.Load(PresetLocation{nullptr, nullptr, nullptr, root.node});
  EXPECT_EQ(loaded.settings.isDB_Scale, 0xFFFFFFFFu);
  EXPECT_EQ(loaded.settings.Left, 1e-5);
  EXPECT_EQ(loaded.settings.LinXStep, 1500000.0);
  EXPECT_TRUE(loaded.map.axes().logX);
  EXPECT_EQ(MapPoints(loaded), MapPoints(saved));
}

TEST(PresetTransfer, SavingAMapOfManyPointsStores16BytesForEach) {
  PresetTarget target;
  target.Load(PresetLocation{});
  Pairs many;
  // x runs from 11 to 11 + 4999 * 4 = 20007, so the points are distinct and inside the default
  // range.
  for (int i = 0; i < 5000; ++i) many.emplace_back(11.0 + i * 4.0, 11.0 + i * 4.0);
  Root source;
  StorePoints(*source.node, many, 0);
  PresetTarget big;
  big.Load(PresetLocation{nullptr, nullptr, nullptr, source.node});
  const std::size_t count = MapPoints(big).size();
  // More than 4096 points make more than 65536 bytes, a size that 16 bits cannot hold.
  ASSERT_GT(count, 4096u);
  Root saved;
  big.Save(PresetLocation{nullptr, nullptr, nullptr, saved.node});
  std::int32_t size = 0;
  EXPECT_TRUE(saved.node->ReadInt(VELTRANE_U16("SIZE_LSS_PointArray"), &size));
  EXPECT_EQ(static_cast<std::size_t>(size), count * 16);
}

}  // namespace
