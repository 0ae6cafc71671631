/*
 * Pins the byte form of a list of points: sixteen bytes a pair, x before y, as native doubles,
 * with the count held in sixteen bits. Bytes built by PairBytes go in through ReadBytes and are
 * looked at through Count and At. In the other direction a list sized by Resize goes out through
 * WriteBytes and is read into a second block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graph/PointArrayBlock.h"

namespace {

std::vector<unsigned char> PairBytes(const std::vector<double>& values, std::size_t extra) {
  std::vector<unsigned char> bytes(values.size() * 8 + extra, 0xAB);
  // memcpy needs valid pointers even for zero bytes, and the data() of an empty vector may be
  // null.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), values.size() * 8);
  return bytes;
}

TEST(PointArrayBlock, ReadKeepsWholePairsOnly) {
  struct Case {
    std::size_t values;  // doubles of whole pairs
    std::size_t extra;   // trailing bytes
    std::uint16_t pairs;
  };
  // Bytes short of a whole pair are dropped: 4 values and 15 extra bytes make 47, and 47 / 16
  // gives 2 pairs.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 15, 0}, Case{2, 0, 1}, Case{4, 8, 2}, Case{4, 15, 2}}) {
    std::vector<double> values;
    for (std::size_t i = 0; i < c.values; ++i) values.push_back(1.5 * static_cast<double>(i + 1));
    const auto bytes = PairBytes(values, c.extra);
    PointArrayBlock block;
    block.ReadBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_EQ(block.Count(), c.pairs) << bytes.size() << " bytes";
    for (std::size_t i = 0; i < c.pairs; ++i) {
      EXPECT_EQ(block.At(i).x, values[2 * i]);
      EXPECT_EQ(block.At(i).y, values[2 * i + 1]);
    }
  }
}

TEST(PointArrayBlock, ByteCountOfOneMebibyteWrapsToSixteenBits) {
  // 65537 pairs of bytes are read as one pair: the count is kept to 16 bits.
  std::vector<unsigned char> bytes(16u * 65537u, 0);
  PointArrayBlock block;
  block.ReadBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_EQ(block.Count(), 1);
}

TEST(PointArrayBlock, WriteStoresSixteenBytesPerPair) {
  PointArrayBlock block;
  block.Resize(4096);
  for (std::size_t i = 0; i < 4096; ++i) block.At(i) = {static_cast<double>(i), -static_cast<double>(i)};
  // 4096 * 16 is the first size that no longer fits sixteen bits, so a byte count kept as narrowly
  // as the pair count would be 0 here.
  ASSERT_EQ(block.ByteCount(), 65536u);
  std::vector<unsigned char> bytes(block.ByteCount());
  block.WriteBytes(bytes.data());
  PointArrayBlock back;
  back.ReadBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  ASSERT_EQ(back.Count(), 4096);
  EXPECT_EQ(back.At(4095).x, 4095.0);
  EXPECT_EQ(back.At(4095).y, -4095.0);
  double first[2];
  // The second pair is checked because the first is 0 and -0, which compare equal and would hide
  // swapped coordinates.
  std::memcpy(first, bytes.data() + 16, 16);
  EXPECT_EQ(first[0], 1.0);
  EXPECT_EQ(first[1], -1.0);
}

}  // namespace
