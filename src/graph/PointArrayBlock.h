#pragma once

#include <cstddef>
#include <cstdint>

// The in-memory form of the preset value PointArray: a 16-bit count and that many {x, y} pairs in
// axis units, in one heap block sized exactly to the count.
class PointArrayBlock {
 public:
  struct Pair {
    double x;
    double y;
  };
  static constexpr std::size_t kMaxCount = 65535;
  static constexpr std::size_t kPairBytes = 16;

  PointArrayBlock();
  ~PointArrayBlock();
  PointArrayBlock(const PointArrayBlock&) = delete;
  PointArrayBlock& operator=(const PointArrayBlock&) = delete;

  std::uint16_t Count() const noexcept { return header_->count; }
  // Null when the block is empty.
  Pair* Data() noexcept { return Count() ? Pairs() : nullptr; }
  const Pair* Data() const noexcept { return Count() ? Pairs() : nullptr; }
  Pair& At(std::size_t index) noexcept;
  const Pair& At(std::size_t index) const noexcept;

  // Exactly count pairs (count <= kMaxCount); kept pairs keep their values, new ones are zero.
  // Throws std::bad_alloc; the block is then unchanged.
  void Resize(std::size_t count);

  // The stored bytes of a PointArray: byteCount / 16 pairs, that number kept to 16 bits (a block of
  // 1 MiB or more wraps, so that a stored preset loads to the same curve in every version of the
  // effect); trailing bytes are ignored.
  void ReadBytes(const void* bytes, std::uint32_t byteCount);
  // 16 bytes per pair, little-endian doubles.
  std::uint32_t ByteCount() const noexcept { return static_cast<std::uint32_t>(Count()) * kPairBytes; }
  void WriteBytes(void* bytes) const noexcept;

 private:
  struct alignas(Pair) Header {
    std::uint16_t count;
  };
  Pair* Pairs() const noexcept { return reinterpret_cast<Pair*>(header_ + 1); }

  Header* header_;
};
